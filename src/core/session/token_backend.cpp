#include "core/session/token_backend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <chrono>

namespace pelvora {

namespace {

// Starts the job and waits for it; throws Unavailable on a time-out or a missing backend.
QCoro::Task<QKeychain::Error> runJob(QKeychain::Job* job, int timeoutMs) {
    QPointer<QKeychain::Job> guard(job);
    job->setAutoDelete(true); // also cleans up a job that answers after the time-out
    job->start();
    auto finishedSignal = qCoro(job, &QKeychain::Job::finished, std::chrono::milliseconds(timeoutMs));
    const auto finished = co_await finishedSignal;
    if (!finished || !guard)
        throw KeychainTokenBackend::Unavailable("credential store did not answer");
    const auto error = guard->error();
    if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
        error == QKeychain::OtherError)
        throw KeychainTokenBackend::Unavailable("no credential store");
    co_return error;
}

} // namespace

KeychainTokenBackend::KeychainTokenBackend(QString service, QString key, int timeoutMs)
    : service_(std::move(service)), key_(std::move(key)), timeoutMs_(timeoutMs) {}

QCoro::Task<std::optional<QByteArray>> KeychainTokenBackend::readToken() {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key_);
    job->setInsecureFallback(false);
    // Taken when the job finishes, before it deletes itself; shared in case that is after the time-out.
    auto data = std::make_shared<std::optional<QByteArray>>();
    QObject::connect(job, &QKeychain::Job::finished, job, [job, data](QKeychain::Job*) {
        if (job->error() == QKeychain::NoError)
            *data = job->binaryData();
    });
    auto keychainAnswer = runJob(job, timeoutMs_);
    const auto error = co_await std::move(keychainAnswer);
    if (error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (error != QKeychain::NoError)
        throw TokenBackendError("credential store read failed");
    co_return *data;
}

QCoro::Task<void> KeychainTokenBackend::writeToken(QByteArray stored) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(key_);
    job->setInsecureFallback(false);
    job->setBinaryData(stored);
    auto keychainAnswer = runJob(job, timeoutMs_);
    const auto error = co_await std::move(keychainAnswer);
    if (error != QKeychain::NoError)
        throw TokenBackendError("credential store write failed");
}

QCoro::Task<void> KeychainTokenBackend::removeToken() {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(key_);
    job->setInsecureFallback(false);
    auto keychainAnswer = runJob(job, timeoutMs_);
    const auto error = co_await std::move(keychainAnswer);
    if (error != QKeychain::NoError && error != QKeychain::EntryNotFound)
        throw TokenBackendError("credential store removal failed");
}

QCoro::Task<std::optional<QByteArray>> FileTokenBackend::readToken() {
    QFile file(path_);
    if (!file.exists())
        co_return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        throw TokenBackendError("token file cannot be read");
    co_return file.readAll();
}

QCoro::Task<void> FileTokenBackend::writeToken(QByteArray stored) {
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw TokenBackendError("token file cannot be written");
    // Owner only, before any byte is written.
    if (!file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        file.cancelWriting();
        throw TokenBackendError("token file permissions cannot be set");
    }
    if (file.write(stored) != stored.size() || !file.commit())
        throw TokenBackendError("token file cannot be written");
    co_return;
}

QCoro::Task<void> FileTokenBackend::removeToken() {
    QFile file(path_);
    if (file.exists() && !file.remove())
        throw TokenBackendError("token file cannot be removed");
    co_return;
}

QCoro::Task<std::optional<QByteArray>> FallbackTokenBackend::readToken() {
    if (!primaryUnavailable_) {
        bool unavailable = false;
        try {
            auto primaryRead = primary_->readToken();
            auto value = co_await std::move(primaryRead);
            auto fallbackRemove = fallback_->removeToken();
            co_await std::move(fallbackRemove);
            co_return value;
        } catch (const KeychainTokenBackend::Unavailable&) {
            unavailable = true;
        }
        primaryUnavailable_ = unavailable;
    }
    auto fallbackRead = fallback_->readToken();
    co_return co_await std::move(fallbackRead);
}

QCoro::Task<void> FallbackTokenBackend::writeToken(QByteArray stored) {
    if (!primaryUnavailable_) {
        try {
            auto primaryWrite = primary_->writeToken(stored);
            co_await std::move(primaryWrite);
            auto fallbackRemove = fallback_->removeToken();
            co_await std::move(fallbackRemove);
            co_return;
        } catch (const KeychainTokenBackend::Unavailable&) {
            primaryUnavailable_ = true;
        }
    }
    auto fallbackWrite = fallback_->writeToken(stored);
    co_await std::move(fallbackWrite);
}

QCoro::Task<void> FallbackTokenBackend::removeToken() {
    if (!primaryUnavailable_) {
        try {
            auto primaryRemove = primary_->removeToken();
            co_await std::move(primaryRemove);
        } catch (const KeychainTokenBackend::Unavailable&) {
            primaryUnavailable_ = true;
        }
    }
    auto fallbackRemove = fallback_->removeToken();
    co_await std::move(fallbackRemove);
}

std::shared_ptr<TokenBackend> makeDefaultTokenBackend(const QString& dataDir) {
    return std::make_shared<FallbackTokenBackend>(
        std::make_shared<KeychainTokenBackend>(QStringLiteral("Pelvora 2")),
        std::make_shared<FileTokenBackend>(QDir(dataDir).filePath(QStringLiteral("session-token"))));
}

} // namespace pelvora
