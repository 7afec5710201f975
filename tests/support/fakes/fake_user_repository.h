#pragma once

#include "api/account/user_repository.h"
#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <any>
#include <memory>
#include <optional>

namespace pelvora::test {

// The user repository in memory, shared by the account screens' tests: `user` is what the reads answer and
// what the writes change. Each operation may be told to fail once with an ApiException (`failNext`), or
// every call while `down` is set; the profile read may fail offering `user` as the stored copy
// (`failWithStored`). The profile read waits for `hold`, its update for `holdSave`, the settings read for
// `settingsGate` and the invitation update for `inviteGate` when set. Saved profiles are kept; the other
// calls are logged by name with their arguments (passwords appear only as "*").
class FakeUserRepository : public UserRepository {
public:
    User user;
    bool failWithStored = false;
    QList<UserProfile> saved;
    std::shared_ptr<Pending<bool>> hold;
    std::shared_ptr<Pending<bool>> holdSave;
    QMap<QString, ApiException> failNext; // operation name → the failure of its next call
    std::optional<ApiException> down;     // while set, every call fails with it
    int settingsFetches = 0;
    std::shared_ptr<Pending<bool>> inviteGate;   // when set, the invitation update waits for it
    std::shared_ptr<Pending<bool>> settingsGate; // when set, the settings fetch waits for it
    QStringList calls;
    QString recoveryAddress = QStringLiteral("d***@example.com");

    QCoro::Task<User> fetchProfile() override {
        if (std::shared_ptr<Pending<bool>> gate = hold) {
            auto waiting = gate->waitVoid();
            co_await std::move(waiting);
        }
        fail(QStringLiteral("fetchProfile"));
        if (failWithStored)
            throw ApiException(0, QStringLiteral("اتصال برقرار نیست."), std::nullopt, std::any(user));
        co_return User(user);
    }
    QCoro::Task<void> updateProfile(UserProfile profile) override {
        saved.append(profile);
        if (std::shared_ptr<Pending<bool>> gate = holdSave) {
            auto waiting = gate->waitVoid();
            co_await std::move(waiting);
        }
        fail(QStringLiteral("updateProfile"));
    }
    QCoro::Task<User> fetchUserSettings() override {
        ++settingsFetches;
        if (auto gate = settingsGate) {
            auto waiting = gate->waitVoid();
            co_await std::move(waiting);
        }
        fail(QStringLiteral("fetchUserSettings"));
        co_return User(user);
    }
    QCoro::Task<void> updateUserSettings(bool invite) override {
        if (auto gate = inviteGate) {
            auto waiting = gate->waitVoid();
            co_await std::move(waiting);
        }
        fail(QStringLiteral("updateUserSettings"));
        user.settings = UserSettings{invite};
        co_return;
    }
    QCoro::Task<void> checkPassword(QString) override {
        fail(QStringLiteral("checkPassword"));
        co_return;
    }
    QCoro::Task<void> changePassword(std::optional<QString> oldPassword, std::optional<QString> newPassword,
                                     std::optional<QString> hint) override {
        calls.append(QStringLiteral("changePassword(%1,%2,%3)")
                         .arg(oldPassword ? QStringLiteral("*") : QStringLiteral("none"),
                              newPassword ? QStringLiteral("*") : QStringLiteral("none"),
                              hint.value_or("none")));
        fail(QStringLiteral("changePassword"));
        user.hasPassword = newPassword.has_value();
        user.passwordHint = newPassword ? hint : std::nullopt;
        co_return;
    }
    QCoro::Task<QString> sendPasswordRecoveryCode() override {
        fail(QStringLiteral("sendPasswordRecoveryCode"));
        co_return QString(recoveryAddress);
    }
    QCoro::Task<void> removePasswordWithCode(qint64 code) override {
        calls.append(QStringLiteral("removePasswordWithCode(%1)").arg(code));
        fail(QStringLiteral("removePasswordWithCode"));
        user.hasPassword = false;
        co_return;
    }
    QCoro::Task<void> addRecoveryEmail(QString email, std::optional<QString> password) override {
        calls.append(QStringLiteral("addRecoveryEmail(%1,%2)").arg(email, password ? "*" : "none"));
        fail(QStringLiteral("addRecoveryEmail"));
        co_return;
    }
    QCoro::Task<void> confirmRecoveryEmail(std::optional<QString>, qint64 code) override {
        calls.append(QStringLiteral("confirmRecoveryEmail(%1)").arg(code));
        fail(QStringLiteral("confirmRecoveryEmail"));
        co_return;
    }
    QCoro::Task<void> removeRecoveryEmail(std::optional<QString> password) override {
        calls.append(QStringLiteral("removeRecoveryEmail(%1)").arg(password ? "*" : "none"));
        fail(QStringLiteral("removeRecoveryEmail"));
        user.email.reset();
        user.hasPassword = false;
        co_return;
    }

private:
    void fail(const QString& operation) {
        if (down)
            throw ApiException(*down);
        if (auto it = failNext.find(operation); it != failNext.end()) {
            const ApiException error = *it;
            failNext.erase(it);
            throw error;
        }
    }
};

} // namespace pelvora::test
