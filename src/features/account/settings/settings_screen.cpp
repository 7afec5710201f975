/*
 * Lists the account and app settings as tiles and runs what a tap asks for. State sits in user_,
 * loadError_, snapshot_ and the flags sending_ and checking_; rebuild() turns it into subtitles,
 * switches and enabled tiles, so a change of state needs a rebuild() to be seen. The local
 * snapshot is read in the constructor, while the account part arrives through loadUserSettings(),
 * which a timer repeats after an API error. Longer actions are coroutines started through
 * runGuarded. Sign-out is built to finish without the screen.
 */
#include "features/account/settings/settings_screen.h"

#include "api/account/session_use_cases.h"
#include "api/account/user_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/base/di_container.h"
#include "core/base/require_service.h"
#include "core/platform/update_checker.h"
#include "core/platform/url_opener.h"
#include "core/session/logout.h"
#include "features/account/account_dialog.h"
#include "features/account/account_links.h"
#include "features/account/passcode/passcode_settings_flow.h"
#include "features/account/settings/currency_dialog.h"
#include "features/account/settings/settings_destinations.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/tiles/settings_tile.h"
#include "ui_kit/tiles/toggle_switch.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace pelvora {

namespace {

const QString& kLoading = kit_texts::fetching;
const QString& kSending = kit_texts::sending;
const QString kOn = QStringLiteral("فعال");
const QString kOff = QStringLiteral("غیرفعال");
const QString kDownloadPath = QStringLiteral("/download/");
// The update checker's answer when the manifest names no download address.
const QString kNoAddress = QStringLiteral("web");

} // namespace

SettingsUseCases SettingsUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    // tryGet leaves a null pointer for a service that is not registered, so the screen can still
    // open; the handlers test for null or call requireService at the moment of use.
    return {c.tryGet<GetUserSettingsUseCase>(),
            c.tryGet<SetInviteSettingUseCase>(),
            c.tryGet<GetLocalSettingsUseCase>(),
            c.tryGet<SetSaveSortUseCase>(),
            c.tryGet<SetCurrencyUseCase>(),
            c.tryGet<SignOutSessionUseCase>(),
            c.tryGet<Logout>(),
            c.tryGet<LoginScreenFactory>(),
            c.tryGet<UpdateChecker>(),
            PasscodeSettingsUseCases::fromContainer(),
            c.tryGet<UrlOpener>()};
}

// updates_ is read from useCases_ because the parameter has been moved from, so useCases_ must
// stay declared before updates_ in the class.
SettingsScreen::SettingsScreen(SettingsUseCases useCases, int retryIntervalMs, QWidget* parent)
    : QWidget(parent), useCases_(std::move(useCases)), updates_(useCases_.updates),
      version_(QCoreApplication::applicationVersion()) {
    setObjectName(QStringLiteral("settingsScreen"));
    retry_.setSingleShot(true);
    retry_.setInterval(retryIntervalMs);
    connect(&retry_, &QTimer::timeout, this,
            [this] { runGuarded(this, loadUserSettings(), QStringLiteral("loadUserSettings")); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    list_ = new SettingsList;
    layout->addWidget(list_);
    if (useCases_.getLocalSettings)
        snapshot_ = (*useCases_.getLocalSettings)();
    // The tiles must exist before rebuild(), which dereferences them, and before the first load,
    // which ends in a rebuild().
    buildTiles();
    if (updates_)
        connect(updates_.get(), &UpdateChecker::changed, this, [this] { rebuild(); });
    rebuild();
    runGuarded(this, loadUserSettings(), QStringLiteral("loadUserSettings"));
}

SettingsScreen::~SettingsScreen() = default;

SettingsTile* SettingsScreen::tile(TileId id) const {
    return tiles_[static_cast<int>(id)];
}

void SettingsScreen::buildTiles() {
    struct Entry {
        TileId id;
        QString title;
        Icon icon;
        bool withSwitch = false;
        bool groupStart = false;
    };
    // A true last flag opens a new group, which gives three groups of five, three and four tiles.
    const Entry entries[] = {
        {TileId::profile, QStringLiteral("پروفایل کاربری"), Icon::person, false, true},
        {TileId::invite, QStringLiteral("دریافت دعوت"), Icon::personAdd, true},
        {TileId::twoStep, QStringLiteral("احراز هویت دو مرحله‌ای"), Icon::security},
        {TileId::sessions, QStringLiteral("ورودهای فعال"), Icon::devices},
        {TileId::signOut, QStringLiteral("خروج از حساب کاربری"), Icon::logout},
        {TileId::passcode, QStringLiteral("کد ورود به برنامه"), Icon::lock, false, true},
        {TileId::currency, QStringLiteral("واحد پول"), Icon::attachMoney},
        {TileId::saveSort, QStringLiteral("ذخیره مرتب‌سازی"), Icon::sort, true},
        {TileId::help, QStringLiteral("راهنما"), Icon::help, false, true},
        {TileId::support, QStringLiteral("پشتیبانی"), Icon::supportAgent},
        {TileId::update, QStringLiteral("به‌روزرسانی"), Icon::refresh},
        {TileId::about, QStringLiteral("درباره"), Icon::info},
    };
    for (const Entry& entry : entries) {
        if (entry.groupStart)
            list_->addGroup();
        auto* tile = list_->addTile(new SettingsTile({entry.title, entry.icon, QString(), entry.withSwitch}));
        const TileId id = entry.id;
        connect(tile, &SettingsTile::clicked, this, [this, id] { tap(id); });
        tiles_[static_cast<int>(id)] = tile;
    }
    // The switch names the value it wants, while a tap on the tile passes none and the handler
    // then inverts the current value.
    connect(tile(TileId::invite)->toggle(), &ToggleSwitch::flipRequested, this, [this](bool wanted) {
        runGuarded(this, toggleInviteSetting(wanted), QStringLiteral("toggleInviteSetting"));
    });
    connect(tile(TileId::saveSort)->toggle(), &ToggleSwitch::flipRequested, this, [this](bool wanted) {
        runGuarded(this, toggleSaveSort(wanted), QStringLiteral("toggleSaveSort"));
    });
    tile(TileId::saveSort)
        ->setSubtitle(QStringLiteral("ذخیره آخرین مرتب‌سازی انتخاب‌شده"));
}

void SettingsScreen::tap(TileId id) {
    switch (id) {
    case TileId::profile:
        openProfile(this);
        break;
    case TileId::invite:
        runGuarded(this, toggleInviteSetting(), QStringLiteral("toggleInviteSetting"));
        break;
    case TileId::twoStep:
        // Without a loaded user it is unknown whether a password is set, so the tap does nothing.
        if (user_)
            runGuarded(this, openTwoStepSettings(this), QStringLiteral("openTwoStepSettings"));
        break;
    case TileId::sessions:
        openActiveSessions(this);
        break;
    case TileId::signOut:
        runGuarded(this, confirmSignOut(), QStringLiteral("confirmSignOut"));
        break;
    case TileId::passcode:
        runGuarded(this,
                   openPasscodeSettings(
                       this, &snapshot_, [this] { rebuild(); }, useCases_.passcode),
                   QStringLiteral("openPasscodeSettings"));
        break;
    case TileId::currency:
        runGuarded(this, chooseCurrency(), QStringLiteral("chooseCurrency"));
        break;
    case TileId::saveSort:
        runGuarded(this, toggleSaveSort(), QStringLiteral("toggleSaveSort"));
        break;
    case TileId::help:
        openHelpPage();
        break;
    case TileId::support:
        openSupportDialog(this, useCases_.opener);
        break;
    case TileId::update:
        if (!checking_)
            runGuarded(this, checkForUpdateFromSettings(), QStringLiteral("checkForUpdateFromSettings"));
        break;
    case TileId::about:
        openAboutDialog(this, useCases_.opener);
        break;
    }
}

void SettingsScreen::rebuild() {
    SettingsTile* invite = tile(TileId::invite);
    SettingsTile* twoStep = tile(TileId::twoStep);
    if (!user_) {
        // While there is no user, both account tiles show the load error or the loading text, and
        // are disabled so that nothing can be toggled on unknown data.
        const QString waiting = loadError_ ? loadError_->message : kLoading;
        invite->setSubtitle(waiting);
        twoStep->setSubtitle(waiting);
        invite->toggle()->setChecked(false);
        invite->setTileEnabled(false);
        twoStep->setTileEnabled(false);
    } else {
        // toggleInviteSetting() has already stored the new value when sending_ is set, so the
        // switch shows the wanted state while the subtitle says it is being sent and the tile is
        // disabled.
        const bool allowed = inviteAllowed(*user_);
        invite->setSubtitle(
            sending_ ? kSending
            : allowed
                ? QStringLiteral(
                      "دیگران می‌توانند با شماره موبایل، شما را به "
                      "صندوق "
                      "خود دعوت کنند.")
                : QStringLiteral(
                      "دیگران نمی‌توانند شما را به صندوق خود دعوت "
                      "کنند."));
        invite->toggle()->setChecked(allowed);
        invite->setTileEnabled(!sending_);
        twoStep->setSubtitle(user_->hasPassword ? kOn : kOff);
        twoStep->setTileEnabled(true);
    }
    tile(TileId::passcode)->setSubtitle(snapshot_.hasPasscode ? kOn : kOff);
    tile(TileId::currency)->setSubtitle(currencyTitle(snapshot_.currency));
    tile(TileId::saveSort)->toggle()->setChecked(snapshot_.saveSort);
    SettingsTile* update = tile(TileId::update);
    update->setSubtitle(QStringLiteral("نسخه شما: %1").arg(version_));
    // The dot needs both a checker and a newer version known to it; otherwise nullopt is passed,
    // so a dot from an earlier call does not stay.
    update->setTitleDot(updates_ && updates_->hasNewerVersion()
                            ? std::optional<QColor>(theme::color(theme::colors::error))
                            : std::nullopt);
    update->setIconTurning(checking_);
    update->setTileEnabled(!checking_);
}

void SettingsScreen::reloadUser() {
    runGuarded(this, loadUserSettings(), QStringLiteral("loadUserSettings"));
}

QCoro::Task<void> SettingsScreen::loadUserSettings() {
    if (!isMounted(this))
        co_return;
    // A repeated load first clears the old user or error so the tiles return to the loading text;
    // on the first load both are empty and the constructor has just drawn that state.
    if (user_ || loadError_) {
        user_.reset();
        loadError_.reset();
        rebuild();
    }
    // An unexpected exception is kept here so that rebuild() runs before it is thrown on.
    std::exception_ptr other;
    try {
        auto fetching = requireService(useCases_.getUserSettings)();
        auto guardedFetch = guarded(this, std::move(fetching));
        std::optional<User> loaded = co_await std::move(guardedFetch);
        if (!loaded)
            co_return;
        user_ = std::move(*loaded);
        loadError_.reset();
    } catch (const UnauthorizedException& error) {
        loadError_ = error; // the session has ended: nothing more is asked for it
    } catch (const ApiException& error) {
        loadError_ = error;
        // This handler alone starts the timer. The one for UnauthorizedException comes first, so
        // an ended session shows its message without another attempt.
        retry_.start();
    } catch (...) {
        other = std::current_exception();
    }
    rebuild();
    if (other)
        std::rethrow_exception(other);
}

QCoro::Task<void> SettingsScreen::toggleInviteSetting(std::optional<bool> wanted) {
    if (!user_ || sending_)
        co_return;
    // With a tile tap and invites allowed, value is !true = false; a switch passes its own value
    // instead.
    const bool value = wanted.value_or(!inviteAllowed(*user_));
    // The new value is shown at once and the request follows; sending_ turns further taps away
    // until it ends.
    user_->settings = UserSettings{value};
    sending_ = true;
    rebuild();
    std::exception_ptr other;
    try {
        auto sending = requireService(useCases_.setInviteSetting)(value);
        auto guardedSending = guarded(this, std::move(sending));
        if (!co_await std::move(guardedSending))
            co_return;
    } catch (const ApiException& error) {
        // user_ is tested again because a reload during the request may have cleared it. The
        // opposite of the sent value goes back in, so after a failed change to false the tile
        // shows true.
        if (user_)
            user_->settings = UserSettings{!value};
        reportApiError(error, this);
    } catch (...) {
        other = std::current_exception();
    }
    sending_ = false;
    rebuild();
    if (other)
        std::rethrow_exception(other);
}

QCoro::Task<void> SettingsScreen::toggleSaveSort(std::optional<bool> wanted) {
    const bool value = wanted.value_or(!snapshot_.saveSort);
    auto writing = requireService(useCases_.setSaveSort)(value);
    auto guardedWriting = guarded(this, std::move(writing));
    if (!co_await std::move(guardedWriting))
        co_return;
    // Unlike the invite switch, this one changes after the write has finished; if the write
    // throws, snapshot_ keeps the old value.
    snapshot_.saveSort = value;
    rebuild();
}

QCoro::Task<void> SettingsScreen::chooseCurrency() {
    auto setCurrency = useCases_.setCurrency;
    // The result is not needed: the call makes a missing service fail here, before a dialog opens
    // that could not store anything.
    requireService(setCurrency);
    const Currency current = snapshot_.currency;
    auto builder = [setCurrency, current]() { return CurrencyDialog::build(setCurrency, current); };
    auto opened = showDialog<CurrencyDialog>(this, builder);
    auto guardedOpened = guardedRoute(this, std::move(opened));
    std::optional<Currency> chosen = co_await std::move(guardedOpened);
    // The dialog has stored the currency itself, so the snapshot just follows; a dismissal or a
    // tap on the selected row gives no value and changes nothing.
    if (!chosen)
        co_return;
    snapshot_.currency = *chosen;
    rebuild();
}

QCoro::Task<void> SettingsScreen::confirmSignOut() {
    QPointer<Navigator> navigator(Navigator::of(this));
    auto* leave = new AsyncTextButton(QStringLiteral("خروج"));
    leave->setObjectName(QStringLiteral("signOutButton"));
    leave->setAllowLeaveWhileBusy(true);
    // The action holds a copy of the use cases and a QPointer in place of this, because the button
    // may be left while busy and the work must then go on without the dialog or the screen.
    leave->setAction([navigator, useCases = useCases_]() { return signOut(navigator, useCases); });
    auto* dialog = new AppDialog(DialogType::warning, QStringLiteral("خروج از حساب کاربری"));
    dialog->setContent(QStringLiteral("آیا برای خروج از حساب کاربری خود اطمینان دارید؟"));
    dialog->setActions(leave, cancelDialogButton());
    auto opened = showAppDialog<bool>(this, [dialog]() -> QWidget* { return dialog; });
    co_await std::move(opened);
}

// Called from a lambda without this, so it must stay static; its by-value parameters live in the
// coroutine frame while it runs. The logout service is resolved first, so that its absence is
// noticed before the session is ended.
QCoro::Task<void> SettingsScreen::signOut(QPointer<Navigator> navigator, SettingsUseCases useCases) {
    // The navigator outlives the screen: the sign-in screen is shown even if the dialog was dismissed.
    Logout& logout = requireService(useCases.logout);
    std::exception_ptr other;
    try {
        auto endingSession = requireService(useCases.signOutSession)();
        co_await std::move(endingSession);
    } catch (...) {
        other = std::current_exception(); // reported after the local sign-out
    }
    // Runs whether or not ending the session succeeded, so a network error there cannot keep the
    // user signed in locally.
    auto signingOut = logout.logout();
    co_await std::move(signingOut);
    // The QPointer is null once the navigator is deleted; the factory or its create function may
    // be missing as well, and then the routes stay as they are.
    if (navigator) {
        if (useCases.login && useCases.login->create)
            navigator->replaceAll(useCases.login->create());
    }
    if (other)
        std::rethrow_exception(other);
}

QCoro::Task<void> SettingsScreen::checkForUpdateFromSettings() {
    if (!updates_ || checking_)
        co_return;
    checking_ = true;
    rebuild();
    auto updates = updates_;
    std::optional<QString> failureText;
    std::exception_ptr unexpected;
    try {
        auto checking = updates->checkForUpdate(false);
        auto guardedChecking = guarded(this, std::move(checking));
        // Two optionals with different meanings: the outer is empty when guarded gave no answer,
        // the inner when there is no newer version. An inner "web" leads to the site's page,
        // another text is opened as the download address.
        std::optional<std::optional<QString>> answer = co_await std::move(guardedChecking);
        if (!answer)
            co_return;
        const std::optional<QString>& address = *answer;
        if (!address) {
            showSuccessSnackBar(
                this, QStringLiteral(
                          "شما از آخرین نسخه برنامه استفاده می‌کنید."));
        } else {
            // Without an address in the manifest the site's download page is opened.
            const bool opened = *address == kNoAddress
                                    ? openExternalLink(useCases_.opener, sitePageUrl(kDownloadPath))
                                    : updates->openDownloadAddress(*address);
            if (!opened)
                showErrorSnackBar(this, QStringLiteral("خطا در بازکردن لینک دانلود"));
        }
    } catch (const ApiException& error) {
        failureText = error.message;
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (failureText)
        showErrorSnackBar(this, *failureText);
    // Cleared for success, API error and unexpected error alike, so the tile stops turning and can
    // be tapped again before an exception leaves.
    checking_ = false;
    rebuild();
    if (unexpected)
        std::rethrow_exception(unexpected); // the guarded runner reports it and shows the generic message
}

void SettingsScreen::openHelpPage() {
    if (!openExternalLink(useCases_.opener, sitePageUrl(QStringLiteral("/help/"))))
        showErrorSnackBar(this, QStringLiteral("خطا در بازکردن صفحه راهنما"));
}

} // namespace pelvora
