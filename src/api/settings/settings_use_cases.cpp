/*
 * Sets and checks the lock code. The PBKDF2 work runs on a pool thread through QtConcurrent and is
 * awaited, so the calling thread is not blocked.
 */
#include "api/settings/settings_use_cases.h"

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace pelvora {

QCoro::Task<void> StorePasscodeUseCase::operator()(std::optional<QString> code,
                                                   std::optional<QString> hint) const {
    // Copied first: the use case may be gone when this coroutine resumes.
    const std::shared_ptr<SettingsStore> store = store_;
    std::optional<QString> digest;
    if (code) {
        auto future = QtConcurrent::run(passcode::makeDigest, *code, iterations_);
        digest = co_await future;
    } else {
        // Drops a hint that came without a code, so no hint is stored for a passcode that does not
        // exist.
        hint.reset();
    }
    // A throw here leaves the stored digest as it was.
    auto saveHint = store->savePasscodeHint(std::move(hint));
    co_await std::move(saveHint);
    auto saveDigest = store->savePasscode(std::move(digest));
    co_await std::move(saveDigest);
}

QCoro::Task<bool> VerifyPasscodeUseCase::operator()(QString code) const {
    // Read before the first suspension; nothing after the co_await touches store_.
    const std::optional<QString> stored = store_->readPasscode();
    if (!stored)
        throw NoPasscodeError();
    auto future = QtConcurrent::run(passcode::matchesDigest, code, *stored);
    const bool matches = co_await future;
    co_return matches;
}

} // namespace pelvora
