/*
 * Fills the shared DiContainer with use cases whose factories read one fixture's members, so a
 * screen that resolves them and a test that inspects the fixture meet the same objects.
 * Preferences back the settings store, the token backend backs the session store, and the logout
 * spans the session store, the local user data and the response cache. Most factories keep a raw
 * pointer to the fixture, so they may run only while it lives. Tests prepare state through the
 * members and helpers, drive the window, then read back its top content and current message.
 */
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
#include "support/fakes/fake_user_repository.h"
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

// A window with a navigator and every account use case over memory: preferences, the settings store, the
// token store, the scripted user repository and the session repository. The user home and the sign-in page
// are labels named "userHomePage" and "signInPage".
struct AccountScreenFixture {
    // The members are initialised before this body runs, so each factory finds its object ready
    // whenever the container calls it.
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
        // Mind the two names: `session` is the token store that this check asks, `sessions` the
        // fake repository that the sign-out below goes through.
        c.registerSingleton<SessionCheckUseCase>(
            [this](DiContainer&) { return std::make_shared<SessionCheckUseCase>(session); });
        c.registerSingleton<SignOutSessionUseCase>(
            [this](DiContainer&) { return std::make_shared<SignOutSessionUseCase>(sessions); });
        // Hands out the member itself, so a logout started by a screen clears the same session
        // store, preferences and cache the test looks at.
        c.registerSingleton<Logout>([this](DiContainer&) { return logout; });
        registerUser<GetUserSettingsUseCase>();
        registerUser<SetInviteSettingUseCase>();
        registerUser<CheckPasswordUseCase>();
        registerUser<ChangePasswordUseCase>();
        // The only registration here with a name; the others use the empty default of
        // registerUser().
        registerUser<SendPasswordRecoveryCodeUseCase>(QStringLiteral("user"));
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

    // Fits use cases that are built from the user repository alone; all of them share `users`, so
    // one scripted reply or recorded call is seen by each.
    template <typename UseCase> void registerUser(const QString& name = {}) {
        DiContainer::instance().registerSingleton<UseCase>(
            [this](DiContainer&) { return std::make_shared<UseCase>(users); }, name);
    }

    // The token carries user id 7 and an empty fund list. It is written straight to the store, so
    // no sign-in screen or request takes part.
    void signIn() { runTask(session->saveJwt(makeJwt(R"({"id":7,"funds":[]})"))); }
    bool signedIn() { return runTask(session->hasStoredJwt()); }
    // Builds its own use case over the shared store instead of resolving one, with the same
    // iteration setting as the registered one, so a screen's check reads what was stored here.
    void storePasscode(const QString& code, std::optional<QString> hint = std::nullopt) {
        runTask(StorePasscodeUseCase(store, passcode::minIterations)(code, hint));
    }
    QString topName() const {
        QWidget* top = window.topContent();
        return top ? top->objectName() : QString();
    }
    // Returns null when there is no content or no match, so callers should check the result before
    // using it.
    template <typename T> T* top() const {
        QWidget* content = window.topContent();
        if (!content)
            return nullptr;
        // findChild() looks only at descendants, so the content itself has to be tried first;
        // otherwise a screen of type T on top would be missed.
        if (auto* direct = qobject_cast<T*>(content))
            return direct;
        return content->findChild<T*>();
    }
    // An empty result means that no message is up, or that its text is empty.
    QString currentMessage() const {
        const auto shown = window.messages()->current();
        return shown ? shown->text : QString();
    }

    static QWidget* makeHomePage(bool openDefaultFund) {
        auto* page = new QLabel(QStringLiteral("خانه"));
        page->setObjectName(QStringLiteral("userHomePage"));
        // Kept as a dynamic property so that a test can read back which argument the home page was
        // opened with, although the page is a plain label.
        page->setProperty("openDefaultFund", openDefaultFund);
        return page;
    }

    // Members are built in this order and destroyed in reverse: the window goes last, after the
    // fixture has dropped its own references to the fakes.
    KitWindow window;
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    // Takes `prefs` at initialisation, so it must stay below it. The same holds for `session`
    // after `tokens` and `reporter`, and for `logout` after `session`, `prefs` and `cache`.
    std::shared_ptr<PrefsSettingsStore> store = std::make_shared<PrefsSettingsStore>(prefs);
    std::shared_ptr<MemoryTokenBackend> tokens = std::make_shared<MemoryTokenBackend>();
    std::shared_ptr<RecordingCrashReporter> reporter = std::make_shared<RecordingCrashReporter>();
    std::shared_ptr<SecureSessionStore> session = std::make_shared<SecureSessionStore>(tokens, reporter);
    std::shared_ptr<MemoryResponseCache> cache = std::make_shared<MemoryResponseCache>();
    std::shared_ptr<Logout> logout =
        std::make_shared<Logout>(session, std::make_shared<UserLocalData>(prefs), cache);
    std::shared_ptr<FakeUserRepository> users = std::make_shared<FakeUserRepository>();
    std::shared_ptr<FakeSessionRepository> sessions = std::make_shared<FakeSessionRepository>();
};

} // namespace pelvora::test
