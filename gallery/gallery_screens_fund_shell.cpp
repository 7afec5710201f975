// Gallery states of the fund home shell, fund form and fund settings screens.
#include "core/base/di_container.h"
#include "features/funds/fund_form/fund_form_screen.h"
#include "features/funds/fund_settings/fund_settings_dialogs.h"
#include "features/funds/fund_settings/fund_settings_screen.h"
#include "features/funds/fund_settings/member_settings_cache.h"
#include "features/funds/shell/fund_home_shell.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>

namespace pelvora::gallery {

namespace {

// Opens the fund shell, the fund form and the fund settings, with two of the settings dialogs,
// over use cases taken from the container. Each state first calls registerFundScreenDemo, which
// has to come before the use cases are resolved, then pushes a base page and the screen above it.
// The dialog states reuse settingsState for what lies behind them and add their dialog to the
// screen it leaves on top.
void shellState(Navigator* n) {
    registerFundScreenDemo();
    n->pushRoute(galleryBasePage(QStringLiteral("صندوق‌های من")));
    auto* shell = new FundHomeShell(FundHomeShellUseCases::fromContainer(), demoMyFund(true));
    n->pushRoute(shell);
    // Under the modal drawer, the drawer is shown open once the fund's claim is in.
    whenReady(
        shell, [shell] { return shell->claim().has_value(); }, [shell] { shell->openDrawer(); });
}

// A missing fundId opens the form for a new fund, and an id opens that fund for editing or, with
// readOnly, for viewing.
void formState(Navigator* n, std::optional<qint64> fundId, bool readOnly) {
    registerFundScreenDemo();
    n->pushRoute(galleryBasePage(QStringLiteral("صندوق‌های من")));
    n->pushRoute(new FundFormScreen(FundFormUseCases::fromContainer(), fundId, readOnly));
}

void settingsState(Navigator* n, bool all, bool loading) {
    registerFundScreenDemo();
    auto fund = demoMyFund(all);
    // The id is swapped before the cache is touched, so the removal below applies to the fund that
    // is really shown.
    if (loading)
        fund->id = demoLoadingFundId;
    // The cache is a singleton that outlives a state, so an entry left by an earlier settings
    // state is dropped before the screen is built.
    MemberSettingsCache::instance().remove(fund->id);
    n->pushRoute(galleryBasePage(QStringLiteral("صندوق‌های من")));
    n->pushRoute(new FundSettingsScreen(FundSettingsUseCases::fromContainer(), fund));
}

void deferredDialogState(Navigator* n) {
    registerFundScreenDemo();
    settingsState(n, true, false);
    auto* dialog =
        new DeferredDepositDialog(*DiContainer::instance().get<SetDeferredDepositPreferenceUseCase>(), 1,
                                  true, DeferredDepositPreference::excludeCurrentMonth);
    // The top route is now the settings screen, so the dialog is placed over it and not over the
    // base page.
    showGalleryDialog(n->top()->content(), dialog);
}

void deleteDialogState(Navigator* n) {
    registerFundScreenDemo();
    settingsState(n, true, false);
    auto* dialog = new DeleteFundDialog(*DiContainer::instance().get<DeleteFundUseCase>(), 1);
    // Filled in before the dialog is shown, so it appears with the name already typed.
    dialog->nameField()->setText(QStringLiteral("صندوق قرض‌الحسنه خانواده"));
    showGalleryDialog(n->top()->content(), dialog);
}

} // namespace

QList<GalleryState> fundShellGalleryStates() {
    return {
        {"fund-shell", QStringLiteral("خانه صندوق"), shellState},
        {"fund-form-create", QStringLiteral("ایجاد صندوق"),
         [](Navigator* n) { formState(n, std::nullopt, false); }},
        {"fund-form-edit", QStringLiteral("ویرایش صندوق"), [](Navigator* n) { formState(n, 1, false); }},
        {"fund-form-view", QStringLiteral("درباره صندوق"), [](Navigator* n) { formState(n, 1, true); }},
        {"fund-settings-loading", QStringLiteral("تنظیمات صندوق، در حال دریافت"),
         [](Navigator* n) { settingsState(n, true, true); }},
        {"fund-settings-all", QStringLiteral("تنظیمات صندوق، مدیر کل"),
         [](Navigator* n) { settingsState(n, true, false); }},
        {"fund-settings-member", QStringLiteral("تنظیمات صندوق، عضو"),
         [](Navigator* n) { settingsState(n, false, false); }},
        {"fund-settings-deferred-dialog", QStringLiteral("سپرده معوق"), deferredDialogState},
        {"fund-settings-delete-dialog", QStringLiteral("حذف صندوق"), deleteDialogState},
    };
}

} // namespace pelvora::gallery
