// The session token as the session store reads it back through its backends: the credential store's answer
// (a fake that answers with the input's first part, finds nothing, is unavailable or fails, as the first
// byte says) and the token file (the second part, after a NUL byte), then the claims read from it. A token
// found only in the file is moved into the credential store, as the program does.

#include "fuzz_input.h"
#include "gui_application.h"

#include "core/session/secure_session_store.h"
#include "core/session/token_backend.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace {

// The credential store's answers, as QtKeychain gives them to the backend.
class AnsweringStore : public pelvora::TokenBackend {
public:
    enum class Answer { token, nothing, unavailable, failure };
    AnsweringStore(Answer answer, QByteArray token) : answer_(answer), token_(std::move(token)) {}
    QCoro::Task<std::optional<QByteArray>> readToken() override {
        check();
        if (answer_ == Answer::nothing)
            co_return std::nullopt;
        co_return token_;
    }
    QCoro::Task<void> writeToken(QByteArray stored) override {
        check();
        token_ = std::move(stored);
        answer_ = Answer::token;
        co_return;
    }
    QCoro::Task<void> removeToken() override {
        check();
        answer_ = Answer::nothing;
        co_return;
    }

private:
    void check() const {
        if (answer_ == Answer::unavailable)
            throw pelvora::KeychainTokenBackend::Unavailable("no credential store");
        if (answer_ == Answer::failure)
            throw pelvora::TokenBackendError("credential store read failed");
    }
    Answer answer_;
    QByteArray token_;
};

} // namespace

PELVORA_FUZZ_TARGET(token_backend) {
    using namespace pelvora;
    fuzz::ensureApplication<QCoreApplication>();
    if (size == 0)
        return 0;
    static QTemporaryDir folder; // NOLINT: one folder for the process
    const QString path = folder.filePath(QStringLiteral("session-token"));
    QFile::remove(path);
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    const qsizetype cut = rest.indexOf('\0');
    const QByteArray answer = cut < 0 ? rest : rest.left(cut);
    if (cut >= 0) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        file.write(rest.mid(cut + 1));
    }
    const auto kind = AnsweringStore::Answer(data[0] % 4);
    auto backend = std::make_shared<FallbackTokenBackend>(std::make_shared<AnsweringStore>(kind, answer),
                                                          std::make_shared<FileTokenBackend>(path));
    SecureSessionStore store(backend, nullptr);
    fuzz::tolerate<TokenBackendError>([&] {
        const std::optional<QString> token = QCoro::waitFor(store.readJwt());
        if (token) {
            (void)fundClaimsOfToken(*token);
            (void)userIdOfToken(*token);
        }
        (void)QCoro::waitFor(store.hasStoredJwt());
    });
    return 0;
}
