/*
 * Shows the settings of one fund as a list of tiles, fed by the stored choices, the permissions in
 * the shared MyFund and the program-wide MemberSettingsCache. Handlers change a field or the cache
 * and then call rebuild(), which derives the tiles' state from them. The constructor creates the
 * tiles before rebuild() first uses them and, when the cache has no entry, starts a load that is
 * repeated by a timer after a failure. Server switches show their new value at once and are put
 * back when refused. The screen closes with a Fund when the fund was removed or its form returned
 * one.
 */
#include "features/funds/fund_settings/fund_settings_screen.h"

#include "core/base/di_container.h"
#include "core/session/logout.h"
#include "features/funds/fund_routes.h"
#include "features/funds/fund_settings/fund_settings_dialogs.h"
#include "features/funds/fund_settings/import_page_factory.h"
#include "features/funds/fund_settings/member_settings_cache.h"
#include "ui_kit/dialogs/form_bottom_bar.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/screen_title_bar.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/tiles/settings_tile.h"
#include "ui_kit/tiles/toggle_switch.h"

#include <QVBoxLayout>

namespace pelvora {

namespace {

const QString& loadingText = kit_texts::fetching;
const QString& sendingText = kit_texts::sending;

// Any level other than none counts as access. The answer only chooses which list the deposit
// dialog's sentence names.
bool membersAccess(const FundPermissions& p) {
    return p.members != AccessLevel::none;
}

// The two switches are kept in different forms: profile access is on when its number is 1, the
// other when its string equals "1". Any other value reads as off.
bool switchValue(const MemberSettings& settings, bool profileAccess) {
    return profileAccess ? settings.memberProfileAccess == 1 : settings.s == QLatin1String("1");
}

// Writes the forms that switchValue reads: on becomes 1 or "1", off becomes 0 or a null string,
// not "0".
void setSwitchValue(MemberSettings& settings, bool profileAccess, bool value) {
    if (profileAccess)
        settings.memberProfileAccess = value ? 1 : 0;
    else
        settings.s = value ? QStringLiteral("1") : QString();
}

// The program-wide cache takes the member settings even when the screen that asked is gone.
QCoro::Task<void> fetchIntoCache(GetMemberSettingsUseCase fetch, qint64 fundId) {
    // The use case and the id are copies in the coroutine's own frame, so the fetch can finish
    // without the screen.
    auto fetching = fetch(FundId(fundId));
    MemberSettings settings = co_await std::move(fetching);
    MemberSettingsCache::instance().put(fundId, std::move(settings));
}

// Sends a switch; a refused change is put back in the cache, with or without the screen.
QCoro::Task<void> sendSwitch(QCoro::Task<void> sending, qint64 fundId, bool profileAccess, bool value) {
    try {
        co_await std::move(sending);
    } catch (const ApiException&) {
        // The entry is looked up again because it may have been removed or replaced during the
        // await. The value to restore is the opposite of the one sent: a switch turned from off to
        // on sent true and goes back to false.
        if (MemberSettings* again = MemberSettingsCache::instance().find(fundId))
            setSwitchValue(*again, profileAccess, !value);
        // Passed on so that flipServerSwitch can report the refusal if the screen is still there.
        throw;
    }
}

// The first-generation import page: whether an import reached the server; the not-available page (never
// with a result) when no import is registered.
QCoro::Task<std::optional<bool>> openImportPage(Navigator* navigator,
                                                const std::shared_ptr<ImportPageFactory>& factory,
                                                qint64 fundId, const QString& fundName) {
    // A missing factory and one without an open function both lead to the fallback page.
    if (factory && factory->open)
        return factory->open(navigator, fundId, fundName);
    navigator->pushRoute(makeNotAvailablePage(QStringLiteral("انتقال اطلاعات پلورا ۱")));
    // The page is pushed without waiting for it to close, and the returned task is already
    // finished with no result, so openImport stops there.
    return []() -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; }();
}

} // namespace

// The nine use cases are dereferenced at once and so must be registered before a settings screen
// is opened. The last three may be null: without import pages or routes a plain page is shown
// instead, and without a logout the sign-out hook is skipped. The values are positional, so their
// order has to follow the struct.
FundSettingsUseCases FundSettingsUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetDefaultFundUseCase>(),
            *c.get<SetDefaultFundUseCase>(),
            *c.get<GetDeferredDepositPreferenceUseCase>(),
            *c.get<SetDeferredDepositPreferenceUseCase>(),
            *c.get<SetFundVariablesUseCase>(),
            *c.get<GetMemberSettingsUseCase>(),
            *c.get<SetMemberSettingsUseCase>(),
            *c.get<LeaveFundUseCase>(),
            *c.get<DeleteFundUseCase>(),
            c.tryGet<ImportPageFactory>(),
            c.tryGet<Logout>(),
            c.tryGet<FundRoutes>()};
}

// Builds and connects the tiles first and reads the stored choices afterwards, because rebuild()
// needs every tile in place.
FundSettingsScreen::FundSettingsScreen(FundSettingsUseCases useCases, std::shared_ptr<MyFund> fund,
                                       int retryMs, QWidget* parent)
    : QWidget(parent), useCases_(std::move(useCases)), fund_(std::move(fund)), retryMs_(retryMs) {
    setObjectName(QStringLiteral("fundSettingsScreen"));
    setAutoFillBackground(true);
    if (useCases_.logout)
        clearMemberSettingsAtSignOut(useCases_.logout);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeScreenTitleBar(QStringLiteral("تنظیمات صندوق"), nullptr, this));
    list_ = new SettingsList(this);
    column->addWidget(list_, 1);
    column->addWidget(new FormBottomBar(nullptr, this));

    // One row per tile, in display order; groupStart opens a new group before the row's tile.
    struct Entry {
        FundSettingsTile id;
        SettingsTile::Setup setup;
        bool groupStart = false;
    };
    // openFundForm applies the same permission test, so a tile that offers editing opens an
    // editable form and the other text a read-only one.
    const bool editable = fund_->member.permissions.fundAccounts == AccessLevel::readWrite;
    // The texts for the loaded settings are only placeholders, and the deposit label comes from
    // the field's initial value, as the stored choice is read further down. The rebuild() at the
    // end of the constructor replaces them.
    const Entry entries[] = {
        {FundSettingsTile::fundDetails,
         {editable ? QStringLiteral("ویرایش صندوق") : QStringLiteral("درباره صندوق"),
          editable ? Icon::editOutlined : Icon::info}},
        {FundSettingsTile::profileAccess,
         {QStringLiteral("دسترسی اعضا به ویرایش پروفایل خود"), Icon::group, loadingText, true}},
        {FundSettingsTile::deferredDeposit,
         {QStringLiteral("نمایش تعداد سپرده معوق عضو"), Icon::payments,
          DeferredDepositDialog::optionLabel(deferredChoice_)},
         true},
        {FundSettingsTile::dueDateSms,
         {QStringLiteral("دریافت پیامک سررسید اقساط"), Icon::sms, loadingText, true}},
        {FundSettingsTile::autoEntry,
         {QStringLiteral("ورود خودکار"), Icon::input,
          QStringLiteral("ورود خودکار به صندوق پس از اجرای برنامه"), true}},
        {FundSettingsTile::leaveFund,
         {QStringLiteral("ترک صندوق"), Icon::exitToApp, {}, false, theme::color(theme::colors::warning)},
         true},
        {FundSettingsTile::deleteFund,
         {QStringLiteral("حذف صندوق"), Icon::deleteIcon, {}, false, theme::color(theme::colors::error)}},
        {FundSettingsTile::import,
         {QStringLiteral("انتقال اطلاعات پلورا ۱"),
          Icon::cloudUpload,
          {},
          false,
          theme::color(theme::colors::teal)},
         true},
    };
    for (const Entry& entry : entries) {
        if (entry.groupStart)
            list_->addGroup();
        // Stored by enum value and not by table position, so rows can be moved freely, but each id
        // needs its row or tile() has nothing to return.
        tiles_[static_cast<std::size_t>(entry.id)] = list_->addTile(new SettingsTile(entry.setup));
    }

    // Turns a member function that returns a task into a click handler. The label pointer is kept
    // in the handler, so it must be a string literal or live as long.
    const auto run = [this](const char* label, auto start) {
        return [this, label, start] { runGuarded(this, (this->*start)(), QString::fromLatin1(label)); };
    };
    connect(tile(FundSettingsTile::fundDetails), &SettingsTile::clicked, this,
            run("openFundForm", &FundSettingsScreen::openFundForm));
    connect(tile(FundSettingsTile::deferredDeposit), &SettingsTile::clicked, this,
            run("openDeferredDepositDialog", &FundSettingsScreen::openDeferredDepositDialog));
    connect(tile(FundSettingsTile::leaveFund), &SettingsTile::clicked, this,
            run("confirmLeaveFund", &FundSettingsScreen::confirmLeaveFund));
    connect(tile(FundSettingsTile::deleteFund), &SettingsTile::clicked, this,
            run("confirmDeleteFund", &FundSettingsScreen::confirmDeleteFund));
    connect(tile(FundSettingsTile::import), &SettingsTile::clicked, this,
            run("openImport", &FundSettingsScreen::openImport));
    // A tap on a switch entry toggles it like its switch.
    const auto switchEntry = [this](FundSettingsTile id, const char* label,
                                    QCoro::Task<void> (FundSettingsScreen::*toggle)(std::optional<bool>)) {
        SettingsTile* entry = tile(id);
        const QString name = QString::fromLatin1(label);
        // A tap on the row passes no value and lets the handler invert the current state, while
        // the switch below passes the state it wants. The row has to check for itself that the
        // switch is enabled.
        connect(entry, &SettingsTile::clicked, this, [this, entry, name, toggle] {
            if (entry->toggle()->isEnabled())
                runGuarded(this, (this->*toggle)(std::nullopt), name);
        });
        connect(entry->toggle(), &ToggleSwitch::flipRequested, this,
                [this, name, toggle](bool wanted) { runGuarded(this, (this->*toggle)(wanted), name); });
    };
    switchEntry(FundSettingsTile::profileAccess, "toggleMemberProfileAccess",
                &FundSettingsScreen::toggleMemberProfileAccess);
    switchEntry(FundSettingsTile::dueDateSms, "toggleDueDateSms", &FundSettingsScreen::toggleDueDateSms);
    switchEntry(FundSettingsTile::autoEntry, "toggleAutoEntry", &FundSettingsScreen::toggleAutoEntry);

    // Single shot, because each failed load starts the timer again; the retries end with a
    // success, an ended session or the end of the screen.
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] {
        runGuarded(this, loadMemberSettingsWithRetry(), QStringLiteral("loadMemberSettingsWithRetry"));
    });

    // Opening: the stored choices, then the member settings unless the cache has them.
    deferredChoice_ = useCases_.getDeferredDeposit(FundId(fund_->id));
    const std::optional<DefaultFund> stored = useCases_.getDefaultFund();
    // Only one default fund is stored, so the switch is on for the fund with that id alone. With 7
    // stored, fund 7 shows it on and fund 9 off.
    autoEntry_ = stored && stored->id == fund_->id;
    rebuild();
    // The zero timer moves the load out of the constructor, so it begins once the event loop runs
    // and the screen is fully built.
    if (!MemberSettingsCache::instance().find(fund_->id))
        QTimer::singleShot(0, this, [this] {
            runGuarded(this, loadMemberSettingsWithRetry(), QStringLiteral("loadMemberSettingsWithRetry"));
        });
}

FundSettingsScreen::~FundSettingsScreen() = default;

SettingsTile* FundSettingsScreen::tile(FundSettingsTile id) const {
    return tiles_[static_cast<std::size_t>(id)];
}

bool FundSettingsScreen::isTileShown(FundSettingsTile id) const {
    // Asks whether the tile itself is hidden; isVisible would also be false whenever the screen is
    // not on display.
    return !tile(id)->isHidden();
}

// Derives the tiles' changing parts from the fields and the cache and sends nothing, so it can be
// called after any change.
void FundSettingsScreen::rebuild() {
    const FundPermissions& p = fund_->member.permissions;
    const MemberSettings* settings = MemberSettingsCache::instance().find(fund_->id);
    const QString waiting = loadError_ ? loadError_->message : loadingText;

    SettingsTile* profile = tile(FundSettingsTile::profileAccess);
    SettingsTile* sms = tile(FundSettingsTile::dueDateSms);
    // Until settings are cached, both server switches are off and disabled, with the loading text
    // or the message of the last failed load as subtitle.
    if (!settings) {
        profile->setSubtitle(waiting);
        profile->setTileEnabled(false);
        profile->toggle()->setChecked(false);
        sms->setSubtitle(waiting);
        sms->setTileEnabled(false);
        sms->toggle()->setChecked(false);
    } else {
        const bool profileOn = settings->memberProfileAccess == 1;
        profile->toggle()->setChecked(profileOn);
        // Each switch is locked only by its own pending change; the other one stays usable.
        profile->setTileEnabled(!sendingProfileAccess_);
        profile->setSubtitle(
            sendingProfileAccess_ ? sendingText
            : profileOn
                ? QStringLiteral(
                      "اعضا می‌توانند مشخصات خود را ویرایش کنند.")
                : QStringLiteral(
                      "اعضا نمی‌توانند مشخصات خود را ویرایش کنند."));
        const bool smsOn = settings->s == QLatin1String("1");
        sms->toggle()->setChecked(smsOn);
        sms->setTileEnabled(!sendingSms_);
        sms->setSubtitle(sendingSms_ ? sendingText
                         : smsOn     ? QStringLiteral("اگر سرگروه باشید، پیامک اعضای خود را که دریافت پیامک "
                                                          "آن‌ها "
                                                          "غیرفعال است نیز دریافت خواهید کرد.")
                                 : QStringLiteral("هیچ پیامکی دریافت نخواهید کرد."));
    }
    tile(FundSettingsTile::deferredDeposit)->setSubtitle(DeferredDepositDialog::optionLabel(deferredChoice_));
    tile(FundSettingsTile::autoEntry)->toggle()->setChecked(autoEntry_);

    list_->setTileShown(profile, p.all);
    list_->setTileShown(tile(FundSettingsTile::deleteFund), p.all);
    // The import tile needs full permission, loaded settings and a known import status other than
    // imported. While the settings load, or when the status is absent, it stays hidden.
    const bool importShown = p.all && settings && settings->importCount &&
                             *settings->importCount != SettingsImportStatus::imported;
    list_->setTileShown(tile(FundSettingsTile::import), importShown);
}

QCoro::Task<void> FundSettingsScreen::loadMemberSettingsWithRetry() {
    MemberSettingsCache& cache = MemberSettingsCache::instance();
    const qint64 fundId = fund_->id;
    // A repeated load first drops the old entry and error and redraws, so the tiles go back to the
    // loading text. A first load finds neither and skips this.
    if (cache.find(fundId) || loadError_) {
        cache.remove(fundId);
        loadError_.reset();
        rebuild();
    }
    try {
        auto fetching = fetchIntoCache(useCases_.getMemberSettings, fundId);
        // On false the screen is gone, so nothing of it may be touched; fetchIntoCache has still
        // filled the cache for the next visit.
        auto guardedFetch = guarded(this, std::move(fetching));
        if (!co_await std::move(guardedFetch))
            co_return;
    } catch (const UnauthorizedException& e) {
        loadError_ = e; // the session has ended: no retry
    } catch (const ApiException& e) {
        loadError_ = e; // guarded: thrown only while the screen is mounted
        retry_.start(retryMs_);
    }
    // Reached after a success and after either error: the tiles show the loaded values or the
    // error's message.
    rebuild();
}

QCoro::Task<void> FundSettingsScreen::toggleMemberProfileAccess(std::optional<bool> on) {
    return flipServerSwitch(ServerSwitch::profileAccess, on);
}

QCoro::Task<void> FundSettingsScreen::toggleDueDateSms(std::optional<bool> on) {
    return flipServerSwitch(ServerSwitch::dueDateSms, on);
}

// Returns a reference, so flipServerSwitch can both test and set the flag through it.
bool& FundSettingsScreen::sending(ServerSwitch which) {
    return which == ServerSwitch::profileAccess ? sendingProfileAccess_ : sendingSms_;
}

// Shows the change before the server confirms it. With the SMS switch off and no value given,
// value becomes true and the tile shows on with the sending text. If the server refuses,
// sendSwitch sets the cache back to off and the last rebuild() shows that.
QCoro::Task<void> FundSettingsScreen::flipServerSwitch(ServerSwitch which, std::optional<bool> on) {
    const bool profileAccess = which == ServerSwitch::profileAccess;
    const qint64 fundId = fund_->id;
    MemberSettings* settings = MemberSettingsCache::instance().find(fundId);
    // Does nothing before the settings are loaded or while the same switch is still being sent.
    // Two overlapping changes of one switch could otherwise undo each other when one is refused.
    if (!settings || sending(which))
        co_return;
    const bool value = on.value_or(!switchValue(*settings, profileAccess));
    setSwitchValue(*settings, profileAccess, value);
    // Set before the await, so a second tap during the call already meets the check above.
    sending(which) = true;
    rebuild();
    try {
        // Profile access is sent as a fund variable, the SMS switch as a setting of the member.
        auto sendingValue = profileAccess ? useCases_.setFundVariables(FundId(fundId), value)
                                          : useCases_.setMemberSettings(FundId(fundId), value);
        auto sendingSwitch = sendSwitch(std::move(sendingValue), fundId, profileAccess, value);
        auto guardedSending = guarded(this, std::move(sendingSwitch));
        // With the screen gone, its flag and tiles no longer matter; sendSwitch has looked after
        // the cache by itself.
        if (!co_await std::move(guardedSending))
            co_return;
    } catch (const ApiException& e) {
        // The cache has been restored by now, so only the message to the user is left to do.
        reportApiError(e, this);
    }
    // Runs after a success and after a reported error, since the tile would otherwise stay locked.
    // The settings pointer from before the await is not used again, because the entry may have
    // changed.
    sending(which) = false;
    rebuild();
}

// Unlike the server switches, this one shows nothing in advance: autoEntry_ changes only after the
// store has succeeded, so a failure leaves the tile as it was.
QCoro::Task<void> FundSettingsScreen::toggleAutoEntry(std::optional<bool> on) {
    const bool value = on.value_or(!autoEntry_);
    const SetDefaultFundUseCase store = useCases_.setDefaultFund;
    // On stores this fund's id and name in place of any earlier default; off stores no default at
    // all.
    auto storing =
        store(value ? std::optional<DefaultFund>(DefaultFund{fund_->id, fund_->name}) : std::nullopt);
    auto guardedStoring = guarded(this, std::move(storing));
    if (!co_await std::move(guardedStoring))
        co_return;
    autoEntry_ = value;
    rebuild();
}

QCoro::Task<void> FundSettingsScreen::openFundForm() {
    const bool readOnly = fund_->member.permissions.fundAccounts != AccessLevel::readWrite;
    // The namespace is needed here, because the plain name would find this member function and not
    // the free opener.
    auto opened = pelvora::openFundForm(useCases_.routes, Navigator::of(this), fund_->id, readOnly);
    auto guardedOpened = guarded(this, std::move(opened));
    std::optional<ChangedFund> returned = co_await std::move(guardedOpened);
    // The optional is empty when the screen is gone, and the pointer inside is null when the form
    // closed without a result. An earlier result is kept in both cases, for closeSettings to hand
    // on.
    if (returned && *returned)
        lastReturned_ = *returned;
}

QCoro::Task<void> FundSettingsScreen::openDeferredDepositDialog() {
    const auto setPreference = useCases_.setDeferredDeposit;
    const qint64 fundId = fund_->id;
    const bool access = membersAccess(fund_->member.permissions);
    const DeferredDepositPreference current = deferredChoice_;
    // The dialog's inputs are copied into locals first, so the lambda that creates it does not
    // refer to the screen.
    auto asking = showDialog<DeferredDepositDialog>(this, [setPreference, fundId, access, current] {
        return new DeferredDepositDialog(setPreference, fundId, access, current);
    });
    auto guardedAsking = guardedRoute(this, std::move(asking));
    std::optional<DeferredDepositPreference> chosen = co_await std::move(guardedAsking);
    if (!chosen)
        co_return;
    // The dialog stored the choice before it closed, so only the field and the subtitle have to
    // follow.
    deferredChoice_ = *chosen;
    rebuild();
}

QCoro::Task<void> FundSettingsScreen::confirmLeaveFund() {
    return confirmRemoval(true);
}

QCoro::Task<void> FundSettingsScreen::confirmDeleteFund() {
    return confirmRemoval(false);
}

QCoro::Task<void> FundSettingsScreen::confirmRemoval(bool leaving) {
    const auto leave = useCases_.leaveFund;
    const auto remove = useCases_.deleteFund;
    const qint64 fundId = fund_->id;
    // One showDialog call serves both dialogs because they share the Result type
    // FundRemovalOutcome, and the lambda returns a plain QWidget pointer for either. If the result
    // types ever differ, this call must be split.
    auto asking = showDialog<LeaveFundDialog>(this, [leaving, leave, remove, fundId]() -> QWidget* {
        if (leaving)
            return new LeaveFundDialog(leave, fundId);
        return new DeleteFundDialog(remove, fundId);
    });
    auto guardedAsking = guardedRoute(this, std::move(asking));
    std::optional<FundRemovalOutcome> outcome = co_await std::move(guardedAsking);
    // Cancelled, or the screen is gone: the fund stays and nothing is reported.
    if (!outcome)
        co_return;
    auto finishing = finishRemoval(std::move(*outcome));
    co_await std::move(finishing);
}

QCoro::Task<void> FundSettingsScreen::finishRemoval(FundRemovalOutcome outcome) {
    if (outcome.notFound) {
        // Gone already: the stored default fund no longer names a fund of the user.
        const std::optional<DefaultFund> stored = useCases_.getDefaultFund();
        // Only a default that names this fund is cleared: when fund 7 is gone, a stored 7 is
        // removed but a stored 9 stays.
        if (stored && stored->id == fund_->id) {
            const SetDefaultFundUseCase store = useCases_.setDefaultFund;
            auto clearing = store(std::nullopt);
            auto guardedClearing = guarded(this, std::move(clearing));
            if (!co_await std::move(guardedClearing))
                co_return;
        }
        // The screen closes right after this, so the message waits until the route has closed and
        // does not vanish with the page.
        showErrorAfterRouteCloses(this, outcome.notFound->message);
    }
    // The result is a new Fund with just the id, the name and the deleted status, for leaving as
    // well as deleting. The shared fund_ is not changed here; the opener learns of the removal
    // from the result's status.
    auto removed = std::make_shared<Fund>();
    removed->id = fund_->id;
    removed->name = fund_->name;
    removed->status = fundstatus::deleted;
    closeWithResult(this, Result(removed));
}

QCoro::Task<void> FundSettingsScreen::openImport() {
    auto opened = openImportPage(Navigator::of(this), useCases_.importPages, fund_->id, fund_->name);
    auto guardedOpened = guardedRoute(this, std::move(opened));
    std::optional<bool> imported = co_await std::move(guardedOpened);
    // No result, as from the not-available page, and an import that did not reach the server both
    // leave the tile as it is.
    if (!imported || !*imported)
        co_return;
    // Marks the cached entry and does not load it again; rebuild() then hides the import tile. The
    // entry is looked up after the await because it may have been removed meanwhile.
    if (MemberSettings* settings = MemberSettingsCache::instance().find(fund_->id))
        settings->importCount = SettingsImportStatus::imported;
    rebuild();
}

// Answers the route's leave guard. True lets the route close as usual, without a result. Once the
// form has returned a fund, it answers false to hold that close back and closes the screen itself
// with the fund.
bool FundSettingsScreen::closeSettings() {
    if (!lastReturned_)
        return true;
    QPointer<FundSettingsScreen> self(this);
    const Result result = lastReturned_;
    // Deferred to the next turn of the event loop, because the route is still waiting for the
    // guard's answer here. The screen may be gone by then, hence the check.
    QTimer::singleShot(0, this, [self, result] {
        if (isMounted(self))
            closeWithResult(self.data(), result);
    });
    return false;
}

// The guard is set here and not in the constructor, because the screen belongs to a route only
// after it has been placed in one. Each later show sets it again to the same effect.
void FundSettingsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Route* route = Route::of(this)) {
        QPointer<FundSettingsScreen> self(this);
        // The route may ask after the screen has been destroyed; the guard then answers true and
        // does not block the close.
        route->setLeaveGuard([self] { return !self || self->closeSettings(); });
    }
}

} // namespace pelvora
