#pragma once

#include "api/account/session_use_cases.h"
#include "api/account/user_local_data.h"
#include "api/account/user_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/base/di_container.h"
#include "core/net/api_exception.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "core/session/logout.h"
#include "core/session/secure_session_store.h"
#include "features/account/user_home_screen_factory.h"
#include "support/fakes/fake_session_repository.h"
#include "support/fakes/memory_response_cache.h"
#include "support/fakes/memory_token_backend.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/jwt_builder.h"
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/run_task.h"

#include <QLabel>
#include <QMap>

#include <optional>

namespace pelvora::test {

// The account calls answered from memory: each operation may be told to fail once with an ApiException; the
// calls are logged by name with their arguments (passwords appear only as "*").
class ScriptedUserRepository : public UserRepository {
public:
    User user;
    QMap<QString, ApiException> failNext; // operation name → the failure of its next call
    std::optional<ApiException> down;     // while set, every call fails with it
    int settingsFetches = 0;
    std::shared_ptr<Pending<bool>> inviteGate;   // when set, the invitation update waits for it
    std::shared_ptr<Pending<bool>> settingsGate; // when set, the settings fetch waits for it
    QStringList calls;
    QString recoveryAddress = QStringLiteral("d***@example.com");

    QCoro::Task<User> fetchProfile() override {
        fail(QStringLiteral("fetchProfile"));
        co_return User(user);
    }
    QCoro::Task<void> updateProfile(UserProfile) override { co_return; }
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

// A window with a navigator and every account use case over memory: preferences, the settings store, the
// token store, the scripted user repository and the session repository. The user home and the sign-in page
// are labels named "userHomePage" and "signInPage".
struct AccountScreenFixture {
    AccountScreenFixture() {
        auto& c = DiContainer::instance();
        c.registerSingleton<Preferences>([this](DiContainer&) { return prefs; });
        c.registerSingleton<GetLocalSettingsUseCase>(
            [this](DiContainer&) { return std::make_shared<GetLocalSettingsUseCase>(store); });
        c.registerSingleton<StorePasscodeUseCase>([this](DiContainer&) {
            return std::make_shared<StorePasscodeUseCase>(store, passcode::minIterations);
        });
        c.registerSingleton<VerifyPasscodeUseCase>(
            [this](DiContainer&) { return std::make_shared<VerifyPasscodeUseCase>(store); });
        c.registerSingleton<GetPasscodeHintUseCase>(
            [this](DiContainer&) { return std::make_shared<GetPasscodeHintUseCase>(store); });
        c.registerSingleton<SetCurrencyUseCase>(
            [this](DiContainer&) { return std::make_shared<SetCurrencyUseCase>(store); });
        c.registerSingleton<SetSaveSortUseCase>(
            [this](DiContainer&) { return std::make_shared<SetSaveSortUseCase>(store); });
        c.registerSingleton<SessionCheckUseCase>(
            [this](DiContainer&) { return std::make_shared<SessionCheckUseCase>(session); });
        c.registerSingleton<SignOutSessionUseCase>(
            [this](DiContainer&) { return std::make_shared<SignOutSessionUseCase>(sessions); });
        c.registerSingleton<Logout>([this](DiContainer&) { return logout; });
        registerUser<GetUserSettingsUseCase>();
        registerUser<SetInviteSettingUseCase>();
        registerUser<CheckPasswordUseCase>();
        registerUser<ChangePasswordUseCase>();
        registerUser<SendPasswordRecoveryCodeUseCase>();
        registerUser<RemovePasswordWithCodeUseCase>();
        registerUser<AddRecoveryEmailUseCase>();
        registerUser<ConfirmRecoveryEmailUseCase>();
        registerUser<RemoveRecoveryEmailUseCase>();
        registerUser<FetchProfileUseCase>();
        registerUser<UpdateProfileUseCase>();
        c.registerSingleton<GetUserSessionsUseCase>(
            [this](DiContainer&) { return std::make_shared<GetUserSessionsUseCase>(sessions); });
        c.registerSingleton<EndUserSessionUseCase>(
            [this](DiContainer&) { return std::make_shared<EndUserSessionUseCase>(sessions); });
        c.registerSingleton<UserHomeScreenFactory>([](DiContainer&) {
            return std::make_shared<UserHomeScreenFactory>(UserHomeScreenFactory{&makeHomePage});
        });
    }

    template <typename UseCase> void registerUser() {
        DiContainer::instance().registerSingleton<UseCase>(
            [this](DiContainer&) { return std::make_shared<UseCase>(users); });
    }

    void signIn() { runTask(session->saveJwt(makeJwt(R"({"id":7,"funds":[]})"))); }
    bool signedIn() { return runTask(session->hasStoredJwt()); }
    void storePasscode(const QString& code, std::optional<QString> hint = std::nullopt) {
        runTask(StorePasscodeUseCase(store, passcode::minIterations)(code, hint));
    }
    QString topName() const {
        QWidget* top = window.topContent();
        return top ? top->objectName() : QString();
    }
    template <typename T> T* top() const {
        QWidget* content = window.topContent();
        if (!content)
            return nullptr;
        if (auto* direct = qobject_cast<T*>(content))
            return direct;
        return content->findChild<T*>();
    }
    QString currentMessage() const {
        const auto shown = window.messages()->current();
        return shown ? shown->text : QString();
    }

    static QWidget* makeHomePage(bool openDefaultFund) {
        auto* page = new QLabel(QStringLiteral("خانه"));
        page->setObjectName(QStringLiteral("userHomePage"));
        page->setProperty("openDefaultFund", openDefaultFund);
        return page;
    }

    KitWindow window;
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    std::shared_ptr<PrefsSettingsStore> store = std::make_shared<PrefsSettingsStore>(prefs);
    std::shared_ptr<MemoryTokenBackend> tokens = std::make_shared<MemoryTokenBackend>();
    std::shared_ptr<RecordingCrashReporter> reporter = std::make_shared<RecordingCrashReporter>();
    std::shared_ptr<SecureSessionStore> session = std::make_shared<SecureSessionStore>(tokens, reporter);
    std::shared_ptr<MemoryResponseCache> cache = std::make_shared<MemoryResponseCache>();
    std::shared_ptr<Logout> logout =
        std::make_shared<Logout>(session, std::make_shared<UserLocalData>(prefs), cache);
    std::shared_ptr<ScriptedUserRepository> users = std::make_shared<ScriptedUserRepository>();
    std::shared_ptr<FakeSessionRepository> sessions = std::make_shared<FakeSessionRepository>();
};

} // namespace pelvora::test
