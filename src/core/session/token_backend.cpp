/*
 * Keeps the session token in the operating system's credential store or, while that does not
 * answer, in a file. The keychain operations build a QtKeychain job, let runJob() wait for it and
 * turn its result code into a value, an absence or an exception. FallbackTokenBackend joins two
 * backends and is steered by primaryUnavailable_: the first Unavailable from the primary sets the
 * flag, nothing here clears it, and later calls go straight to the fallback. Other errors leave
 * the primary in use.
 */
#include "core/session/token_backend.h"

#include "core/base/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <chrono>
#include <exception>

namespace pelvora {

namespace {

// Starts the job and waits for it; throws Unavailable on a time-out or a missing backend.
QCoro::Task<QKeychain::Error> runJob(QKeychain::Job* job, int timeoutMs) {
    // An unstarted job emits no finished signal and so never deletes itself, which is why this
    // path deletes it by hand.
    if (!sessionBusPossible()) {
        // Every store of these desktops answers over the session bus: asking would only probe for the
        // stores' libraries and fail.
        delete job;
        throw KeychainTokenBackend::Unavailable("no session bus");
    }
    // The job can be gone once the wait is over; the guard then reads as null, and error() is not
    // called on a deleted object.
    QPointer<QKeychain::Job> guard(job);
    job->setAutoDelete(true); // also cleans up a job that answers after the time-out
    job->start();
    auto finishedSignal = qCoro(job, &QKeychain::Job::finished, std::chrono::milliseconds(timeoutMs));
    const auto finished = co_await finishedSignal;
    if (!finished || !guard)
        throw KeychainTokenBackend::Unavailable("credential store did not answer");
    const auto error = guard->error();
    // These codes count as the store itself being out of use, which makes FallbackTokenBackend
    // switch over. Others, such as EntryNotFound, go back to the caller, which decides what they
    // mean for its operation.
    if (error == QKeychain::NoBackendAvailable || error == QKeychain::NotImplemented ||
        error == QKeychain::OtherError)
        throw KeychainTokenBackend::Unavailable("no credential store");
    co_return error;
}

} // namespace

// Looks at the environment and the file system without connecting: true means that a bus may
// exist, not that it answers. The time-out in runJob() covers the difference.
bool sessionBusPossible() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // The bus's address, else the per-user socket, else a bus started for the X display.
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") || !qEnvironmentVariableIsEmpty("DISPLAY"))
        return true;
    // With XDG_RUNTIME_DIR set to /run/user/1000 the socket looked for is /run/user/1000/bus. An
    // empty value is ruled out first, since QDir takes an empty path as the current directory.
    const QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeDir.isEmpty() && QFileInfo::exists(QDir(runtimeDir).filePath(QStringLiteral("bus")));
#else
    return true;
#endif
}

KeychainTokenBackend::KeychainTokenBackend(QString service, QString key, int timeoutMs)
    : service_(std::move(service)), key_(std::move(key)), timeoutMs_(timeoutMs) {}

QCoro::Task<std::optional<QByteArray>> KeychainTokenBackend::readToken() {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(key_);
    job->setInsecureFallback(false);
    // Taken when the job finishes, before it deletes itself; shared in case that is after the time-out.
    auto data = std::make_shared<std::optional<QByteArray>>();
    // Connected before runJob() starts to wait on the same signal. Qt calls slots in the order of
    // connection, so the bytes are in place when the coroutine goes on.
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
    // Keeps QtKeychain from putting the value in plain-text settings when no store is there; the
    // job fails instead and the file backend can take over.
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
    // A missing entry is the state asked for, so removing twice succeeds.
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
    if (!ensurePrivateFolder(QFileInfo(path_).absolutePath()))
        throw TokenBackendError("token folder cannot be created");
    // The bytes go to a temporary file that replaces path_ at commit(); a failure before that
    // leaves the former token file as it was.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly))
        throw TokenBackendError("token file cannot be written");
    // Owner only, before any byte is written.
    if (!file.setPermissions(ownerOnlyFile)) {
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
    if (primaryUnavailable_) {
        auto fallbackRead = fallback_->readToken();
        co_return co_await std::move(fallbackRead);
    }
    std::optional<QByteArray> value;
    // C++ allows no co_await inside a catch handler, so the handlers only record the outcome and
    // the fallback is asked after them.
    std::exception_ptr primaryFailure;
    try {
        auto primaryRead = primary_->readToken();
        value = co_await std::move(primaryRead);
    } catch (const KeychainTokenBackend::Unavailable&) {
        // Unavailable has to be caught before its base class TokenBackendError, which would take
        // it and leave the flag unset.
        primaryUnavailable_ = true;
    } catch (const TokenBackendError&) {
        primaryFailure = std::current_exception();
    }
    if (primaryUnavailable_) {
        auto fallbackRead = fallback_->readToken();
        co_return co_await std::move(fallbackRead);
    }
    if (value) {
        auto leftover = removeFallbackQuietly();
        co_await std::move(leftover);
        co_return value;
    }
    // No entry in the credential store (or it could not be read): the token may have been written to the
    // file in a run where the credential store did not answer.
    auto fromFile = readFallbackAndMove();
    std::optional<QByteArray> fileValue = co_await std::move(fromFile);
    // Absent would tell the caller that no token is stored, which is not known when the primary
    // failed, so its error is raised instead.
    if (!fileValue && primaryFailure)
        std::rethrow_exception(primaryFailure);
    co_return fileValue;
}

QCoro::Task<std::optional<QByteArray>> FallbackTokenBackend::readFallbackAndMove() {
    auto fallbackRead = fallback_->readToken();
    std::optional<QByteArray> value = co_await std::move(fallbackRead);
    if (!value || primaryUnavailable_)
        co_return value;
    bool moved = false;
    try {
        auto primaryWrite = primary_->writeToken(*value);
        co_await std::move(primaryWrite);
        moved = true;
    } catch (const KeychainTokenBackend::Unavailable&) {
        primaryUnavailable_ = true;
    } catch (const TokenBackendError&) {
        // The file keeps the token; the move is tried again on the next run.
    }
    // The file's copy goes only after the primary has taken the token, so a failed move loses
    // nothing.
    if (moved) {
        auto leftover = removeFallbackQuietly();
        co_await std::move(leftover);
    }
    co_return value;
}

QCoro::Task<void> FallbackTokenBackend::removeFallbackQuietly() {
    try {
        auto fallbackRemove = fallback_->removeToken();
        co_await std::move(fallbackRemove);
    } catch (const TokenBackendError&) {
        // Left for a later read or write to remove; the copy in the credential store stays authoritative.
    }
}

// Only Unavailable diverts the token to the file. A plain TokenBackendError from the primary goes
// to the caller, and the file is not touched.
QCoro::Task<void> FallbackTokenBackend::writeToken(QByteArray stored) {
    if (!primaryUnavailable_) {
        try {
            auto primaryWrite = primary_->writeToken(stored);
            co_await std::move(primaryWrite);
        } catch (const KeychainTokenBackend::Unavailable&) {
            primaryUnavailable_ = true;
        }
        if (!primaryUnavailable_) {
            auto leftover = removeFallbackQuietly();
            co_await std::move(leftover);
            co_return;
        }
    }
    auto fallbackWrite = fallback_->writeToken(stored);
    co_await std::move(fallbackWrite);
}

QCoro::Task<void> FallbackTokenBackend::removeToken() {
    std::exception_ptr failure;
    if (!primaryUnavailable_) {
        try {
            auto primaryRemove = primary_->removeToken();
            co_await std::move(primaryRemove);
        } catch (const KeychainTokenBackend::Unavailable&) {
            primaryUnavailable_ = true;
        } catch (const TokenBackendError&) {
            // Kept rather than raised here, so that the file's copy is removed even if the
            // primary's could not be; the first failure is the one reported.
            failure = std::current_exception();
        }
    }
    try {
        auto fallbackRemove = fallback_->removeToken();
        co_await std::move(fallbackRemove);
    } catch (const TokenBackendError&) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

std::shared_ptr<TokenBackend> makeDefaultTokenBackend(const QString& dataDir) {
    // The service name, the default key "jwt" and the file name are how a stored token is found
    // again: after a change to one, tokens saved under the old name are no longer read.
    return std::make_shared<FallbackTokenBackend>(
        std::make_shared<KeychainTokenBackend>(QStringLiteral("Pelvora 2")),
        std::make_shared<FileTokenBackend>(QDir(dataDir).filePath(QStringLiteral("session-token"))));
}

} // namespace pelvora
