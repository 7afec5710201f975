/*
 * Plays the account service for tests around one `user` value. Each override passes its arguments
 * to a FakeCall built on the shared gate; handlers then read or change `user`, while the hooks set
 * in the constructor write the text log. Handlers work on the current `user`, so a password change
 * is visible in the next profile or settings read. Calls without a handler, such as saving the
 * profile or adding an e-mail, leave `user` unchanged, and a test that needs the new value sets it
 * itself.
 */
#pragma once

#include "api/account/user_repository.h"
#include "support/harness/fake_call.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <any>
#include <memory>
#include <optional>

namespace pelvora::test {

// The user repository in memory, shared by the account screens' tests: `user` is what the reads answer and
// what the writes change. Every call passes `allCalls` first (its error: the service is down), then its own
// gate; operation(name) finds a call by the repository method's name (to fail its next call). The profile
// read may fail offering `user` as the stored copy (`failWithStored`). The password and e-mail calls are
// logged in `calls` by name with their arguments, as they are made (passwords appear only as "*").
class FakeUserRepository : public UserRepository {
public:
    User user;
    // Stays on until the test clears it, so repeated profile reads keep failing; the settings read
    // does not look at it.
    bool failWithStored = false;
    QStringList calls;
    QString recoveryAddress = QStringLiteral("d***@example.com");
    // An absent `newPassword` means that the password is taken away, not that it is left as it
    // was.
    struct PasswordChange {
        std::optional<QString> oldPassword, newPassword, hint;
    };
    struct EmailCall {
        std::optional<QString> email, password;
        qint64 code = 0;
    };

    // Must be declared before the calls, since it is passed to their constructors and members are
    // constructed in declaration order.
    FakeGate allCalls;
    FakeCall<User> profile{allCalls, [this](std::monostate&) {
                               // The stored copy travels inside std::any as a User, so the
                               // receiver has to cast to exactly that type. It is copied at the
                               // throw, and later changes to `user` do not reach it.
                               if (failWithStored)
                                   throw ApiException(0, QStringLiteral("اتصال برقرار نیست."), std::nullopt,
                                                      std::any(user));
                               return user;
                           }};
    FakeCall<void, UserProfile> saveProfile{allCalls};
    FakeCall<User> readSettings{allCalls, [this](std::monostate&) { return user; }};
    // Replaces the settings object as a whole instead of changing one field in it.
    FakeCall<void, bool> saveInvite{allCalls, [this](bool& invite) { user.settings = UserSettings{invite}; }};
    FakeCall<void, QString> checkPasswordCall{allCalls};
    FakeCall<void, PasswordChange> changePasswordCall{allCalls, [this](PasswordChange& c) {
                                                          // The hint lives only together with a password:
                                                          // changing from "a" to nullopt with the hint "h"
                                                          // leaves hasPassword false and passwordHint nullopt,
                                                          // even though a hint was sent.
                                                          user.hasPassword = c.newPassword.has_value();
                                                          user.passwordHint =
                                                              c.newPassword ? c.hint : std::nullopt;
                                                      }};
    FakeCall<QString> sendRecoveryCode{allCalls, [this](std::monostate&) { return recoveryAddress; }};
    // The code is not compared with anything, so any number removes the password; a wrong code is
    // played by failing the call.
    FakeCall<void, qint64> removePassword{allCalls, [this](qint64&) { user.hasPassword = false; }};
    FakeCall<void, EmailCall> addEmail{allCalls};
    FakeCall<void, qint64> confirmEmail{allCalls};
    FakeCall<void, std::optional<QString>> removeEmail{allCalls, [this](std::optional<QString>&) {
                                                           // Removing the address also drops the password, so a
                                                           // test sees both changes in its next read.
                                                           user.email.reset();
                                                           user.hasPassword = false;
                                                       }};

    FakeUserRepository() {
        // The arguments are put in by one arg call, which replaces the three places in a single
        // pass, so a hint containing "%1" is logged as typed. Changing from "a" to nullopt with
        // the hint "h" logs changePassword(*,none,h).
        changePasswordCall.onCall = [this](const PasswordChange& c) {
            log(QStringLiteral("changePassword(%1,%2,%3)")
                    .arg(hidden(c.oldPassword), hidden(c.newPassword), c.hint.value_or("none")));
        };
        removePassword.onCall = [this](qint64 code) {
            log(QStringLiteral("removePasswordWithCode(%1)").arg(code));
        };
        addEmail.onCall = [this](const EmailCall& c) {
            log(QStringLiteral("addRecoveryEmail(%1,%2)")
                    .arg(c.email.value_or(QString()), hidden(c.password)));
        };
        confirmEmail.onCall = [this](qint64 code) {
            log(QStringLiteral("confirmRecoveryEmail(%1)").arg(code));
        };
        removeEmail.onCall = [this](const std::optional<QString>& password) {
            log(QStringLiteral("removeRecoveryEmail(%1)").arg(hidden(password)));
        };
    }

    // The call of the repository method `name` (its gate: to hold it or fail its next call).
    FakeGate& operation(const QString& name) {
        // The names are those of the repository methods, not of the members: "updateUserSettings"
        // finds `saveInvite`. A new call needs an entry here before a test can reach it by name.
        const QList<std::pair<QString, FakeGate*>> named{
            {QStringLiteral("fetchProfile"), &profile},
            {QStringLiteral("updateProfile"), &saveProfile},
            {QStringLiteral("fetchUserSettings"), &readSettings},
            {QStringLiteral("updateUserSettings"), &saveInvite},
            {QStringLiteral("checkPassword"), &checkPasswordCall},
            {QStringLiteral("changePassword"), &changePasswordCall},
            {QStringLiteral("sendPasswordRecoveryCode"), &sendRecoveryCode},
            {QStringLiteral("removePasswordWithCode"), &removePassword},
            {QStringLiteral("addRecoveryEmail"), &addEmail},
            {QStringLiteral("confirmRecoveryEmail"), &confirmEmail},
            {QStringLiteral("removeRecoveryEmail"), &removeEmail}};
        for (const auto& [operationName, gate] : named)
            if (operationName == name)
                return *gate;
        // A misspelt name stops the test here instead of quietly setting up no failure.
        throw std::logic_error("no such user repository call");
    }

    QCoro::Task<User> fetchProfile() override { return profile(); }
    // The parameter hides the member `profile` inside this body; the call goes to `saveProfile`.
    QCoro::Task<void> updateProfile(UserProfile profile) override { return saveProfile(profile); }
    QCoro::Task<User> fetchUserSettings() override { return readSettings(); }
    QCoro::Task<void> updateUserSettings(bool invite) override { return saveInvite(invite); }
    QCoro::Task<void> checkPassword(QString password) override { return checkPasswordCall(password); }
    QCoro::Task<void> changePassword(std::optional<QString> oldPassword, std::optional<QString> newPassword,
                                     std::optional<QString> hint) override {
        return changePasswordCall({oldPassword, newPassword, hint});
    }
    QCoro::Task<QString> sendPasswordRecoveryCode() override { return sendRecoveryCode(); }
    QCoro::Task<void> removePasswordWithCode(qint64 code) override { return removePassword(code); }
    QCoro::Task<void> addRecoveryEmail(QString email, std::optional<QString> password) override {
        return addEmail({email, password, 0});
    }
    QCoro::Task<void> confirmRecoveryEmail(std::optional<QString>, qint64 code) override {
        // Only the code is passed on, so the first argument appears neither in the log nor in the
        // call's record.
        return confirmEmail(code);
    }
    QCoro::Task<void> removeRecoveryEmail(std::optional<QString> password) override {
        return removeEmail(password);
    }

private:
    void log(const QString& call) { calls.append(call); }
    // Shows whether a password was given without showing it; one that is present but empty still
    // logs as "*".
    static QString hidden(const std::optional<QString>& secret) {
        return secret ? QStringLiteral("*") : QStringLiteral("none");
    }
};

} // namespace pelvora::test
