// Gallery states of the settings, passcode and two-step password screens.
#include "gallery_states.h"

#include "api/account/session_use_cases.h"
#include "api/account/user_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/base/clock.h"
#include "core/base/di_container.h"
#include "core/net/api_exception.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/account/passcode/passcode_attempts.h"
#include "features/account/passcode/passcode_dialogs.h"
#include "features/account/passcode/passcode_lock_screen.h"
#include "features/account/passcode/secret_line_edit.h"
#include "features/account/settings/currency_dialog.h"
#include "features/account/settings/settings_screen.h"
#include "features/account/two_step/password_check_dialog.h"
#include "features/account/two_step/password_dialog.h"
#include "features/account/two_step/recovery_email_dialog.h"
#include "support/fakes/fake_user_repository.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>

namespace pelvora::gallery {

namespace {

// Decides how the fake repository answers when the settings are read; see demoUserRepository.
enum class Load { loading, loaded, failed };

// The demo account: a recovery e-mail and no password; the settings load as told.
std::shared_ptr<test::FakeUserRepository> demoUserRepository(Load load) {
    auto users = std::make_shared<test::FakeUserRepository>();
    users->user.id = 1;
    users->user.mobile = 989120000000;
    users->user.email = QStringLiteral("demo@example.com");
    users->user.settings = UserSettings{true};
    // At most one of these two applies. With Load::loaded neither hold nor error is set, and the
    // fake keeps its ordinary answer.
    if (load == Load::loading)
        users->readSettings.hold = std::make_shared<test::Pending<bool>>(); // never settled
    if (load == Load::failed)
        users->readSettings.error =
            ConnectionException(QStringLiteral("لطفا دستگاه خود را به اینترنت متصل کنید."));
    return users;
}

// Replaces the registration of T. Several states register the same types in one run, so the former
// entry is removed first; otherwise a state could be served objects built on an earlier state's
// store. The factory ignores the container, since make already holds what it needs.
template <typename T> void put(std::function<std::shared_ptr<T>()> make) {
    auto& c = DiContainer::instance();
    c.remove<T>();
    c.registerSingleton<T>([make](DiContainer&) { return make(); });
}

// The in-memory services the account screens resolve; a passcode with a hint is stored.
std::shared_ptr<MemoryPreferences> registerDemoServices(Load load = Load::loaded) {
    // Each call starts from fresh preferences, store and users, so what was changed in one state
    // does not show in the next. The lambdas below hold these shared pointers, which keeps the
    // objects alive after this function returns. The local-settings use cases share one store: a
    // passcode saved through one is what another verifies.
    auto prefs = std::make_shared<MemoryPreferences>();
    auto store = std::make_shared<PrefsSettingsStore>(prefs);
    auto users = demoUserRepository(load);
    // Written before anything reads: the memory store answers at once.
    auto hint = store->savePasscodeHint(QStringLiteral("سال تولد مادربزرگ"));
    auto digest = store->savePasscode(QStringLiteral("pbkdf2-sha256$100000$00$00"));
    auto toman = store->setCurrency(Currency::toman);
    put<Preferences>([prefs] { return prefs; });
    put<GetLocalSettingsUseCase>([store] { return std::make_shared<GetLocalSettingsUseCase>(store); });
    put<StorePasscodeUseCase>([store] { return std::make_shared<StorePasscodeUseCase>(store); });
    put<VerifyPasscodeUseCase>([store] { return std::make_shared<VerifyPasscodeUseCase>(store); });
    put<GetPasscodeHintUseCase>([store] { return std::make_shared<GetPasscodeHintUseCase>(store); });
    put<SetCurrencyUseCase>([store] { return std::make_shared<SetCurrencyUseCase>(store); });
    put<SetSaveSortUseCase>([store] { return std::make_shared<SetSaveSortUseCase>(store); });
    put<GetUserSettingsUseCase>([users] { return std::make_shared<GetUserSettingsUseCase>(users); });
    put<SetInviteSettingUseCase>([users] { return std::make_shared<SetInviteSettingUseCase>(users); });
    put<ChangePasswordUseCase>([users] { return std::make_shared<ChangePasswordUseCase>(users); });
    // Removed and not registered again here, so that an instance used by an earlier state is not
    // found with that state's preferences behind it.
    DiContainer::instance().remove<PasscodeAttempts>();
    return prefs;
}

// The services must be in place before the screen is made: it gets no arguments and resolves them
// from the container.
void settingsState(Navigator* nav, Load load) {
    registerDemoServices(load);
    nav->pushRoute(new SettingsScreen);
}

// Shows the lock screen with a code typed in, either fresh or after wrong attempts. The failures
// are written to the preferences before the screen is created, so it finds them there from the
// start.
void lockState(Navigator* nav, bool waiting) {
    auto prefs = registerDemoServices();
    if (waiting) {
        // Six failures, the last one 15 seconds ago (15000 ms before now). The time comes from
        // Clock::instance() and not the system directly, so a replaced clock applies here too.
        auto count = prefs->setInt(PasscodeAttempts::failuresKey, 6);
        auto last = prefs->setInt(PasscodeAttempts::lastFailureKey,
                                  Clock::instance().now().toMSecsSinceEpoch() - 15000);
    }
    auto* lock = new PasscodeLockScreen;
    nav->pushRoute(lock);
    lock->codeEdit()->setText(QStringLiteral("1234"));
}

// The page is pushed before the dialog is shown, as the dialog is placed over it. States that fill
// in fields do so after this call or on the widget they passed in.
void dialogState(Navigator* nav, QWidget* dialog) {
    QWidget* page = galleryBasePage(QStringLiteral("تنظیمات"));
    nav->pushRoute(page);
    showGalleryDialog(page, dialog);
}

// Built on first use and then kept for the whole run, unlike the users in registerDemoServices.
// Whatever one two-step dialog changes in this repository is still there when the next one opens.
std::shared_ptr<UserRepository> sharedDemoUsers() {
    static const auto users = demoUserRepository(Load::loaded);
    return users;
}

} // namespace

QList<GalleryState> accountSettingsGalleryStates() {
    return {
        {QStringLiteral("settings-loading"), QStringLiteral("تنظیمات: در حال دریافت"),
         [](Navigator* nav) { settingsState(nav, Load::loading); }},
        {QStringLiteral("settings-loaded"), QStringLiteral("تنظیمات"),
         [](Navigator* nav) { settingsState(nav, Load::loaded); }},
        {QStringLiteral("settings-error"), QStringLiteral("تنظیمات: خطای اتصال"),
         [](Navigator* nav) { settingsState(nav, Load::failed); }},
        {QStringLiteral("passcode-lock"), QStringLiteral("قفل برنامه"),
         [](Navigator* nav) { lockState(nav, false); }},
        {QStringLiteral("passcode-lock-waiting"), QStringLiteral("قفل برنامه: انتظار پس از کدهای نادرست"),
         [](Navigator* nav) { lockState(nav, true); }},
        {QStringLiteral("passcode-setup"), QStringLiteral("تعیین کد ورود"),
         [](Navigator* nav) {
             // Has to come first: the next line takes its use case from the container, and would
             // otherwise get an earlier state's or none.
             registerDemoServices();
             auto* dialog = PasscodeSetupDialog::build(DiContainer::instance().get<StorePasscodeUseCase>(),
                                                       std::nullopt);
             dialogState(nav, dialog);
             // build returns an enclosing widget, and findChild looks only at descendants, so the
             // dialog with the fields is fetched from inside it.
             auto* setup = dialog->findChild<PasscodeSetupDialog*>();
             setup->codeEdit()->setText(QStringLiteral("1234"));
             setup->repeatEdit()->setText(QStringLiteral("1243"));
             // The mismatch of 1234 and 1243 is not submitted; the error text is set by hand,
             // after both codes are in.
             setup->repeatField()->setError(QStringLiteral("تکرار کد ورود با کد ورود یکسان نیست."));
         }},
        {QStringLiteral("passcode-check"), QStringLiteral("بررسی کد ورود"),
         [](Navigator* nav) {
             registerDemoServices();
             dialogState(nav, PasscodeCheckDialog::build(DiContainer::instance().get<VerifyPasscodeUseCase>(),
                                                         QStringLiteral("سال تولد مادربزرگ")));
         }},
        {QStringLiteral("two-step-password-check"), QStringLiteral("رمز عبور دو مرحله‌ای"),
         [](Navigator* nav) {
             // The two-step states pass their use cases in directly and leave the container alone,
             // so they need no registerDemoServices. The three use cases work on one repository.
             auto users = sharedDemoUsers();
             PasswordCheckDialog::UseCases useCases{std::make_shared<CheckPasswordUseCase>(users),
                                                    std::make_shared<SendPasswordRecoveryCodeUseCase>(users),
                                                    std::make_shared<RemovePasswordWithCodeUseCase>(users)};
             dialogState(nav, PasswordCheckDialog::build(useCases, QStringLiteral("نام اولین معلم")));
         }},
        {QStringLiteral("two-step-password-set"), QStringLiteral("تعیین رمز عبور"),
         [](Navigator* nav) {
             dialogState(nav, PasswordDialog::build(
                                  std::make_shared<ChangePasswordUseCase>(sharedDemoUsers()), std::nullopt));
         }},
        {QStringLiteral("two-step-recovery-email"), QStringLiteral("ایمیل بازیابی"),
         [](Navigator* nav) {
             auto users = sharedDemoUsers();
             RecoveryEmailDialog::UseCases useCases{std::make_shared<AddRecoveryEmailUseCase>(users),
                                                    std::make_shared<ConfirmRecoveryEmailUseCase>(users)};
             auto* dialog =
                 RecoveryEmailDialog::build(useCases, QStringLiteral("demo@example.com"), std::nullopt);
             dialogState(nav, dialog);
             auto* email = dialog->findChild<RecoveryEmailDialog*>();
             email->emailEdit()->setText(QStringLiteral("new@example.com"));
             // Calling the signal acts like pressing Enter in the field, so the dialog's own
             // handler takes it from there. The new address must be in the field before this.
             email->emailEdit()->returnPressed();
         }},
        {QStringLiteral("currency-dialog"), QStringLiteral("واحد پول"),
         [](Navigator* nav) {
             registerDemoServices();
             // Toman is also the currency registerDemoServices has stored, so the dialog opens on
             // the value that is in the settings.
             dialogState(nav, CurrencyDialog::build(DiContainer::instance().get<SetCurrencyUseCase>(),
                                                    Currency::toman));
         }},
    };
}

} // namespace pelvora::gallery
