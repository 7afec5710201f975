/*
 * Builds the settings list of one fund and keeps it in step with the member's permissions, the
 * cached member settings and a few local choices. Handlers change that state and then call
 * rebuild(), which derives what the tiles show from it. Work that waits for the server or for
 * another page runs as a coroutine started through runGuarded; since the screen may be gone when
 * it resumes, such code checks a QPointer before touching members. The member settings live in
 * MemberSettingsCache, not in the screen, so they outlast it. The leave guard set in showEvent()
 * hands the last fund returned by the form to the opener.
 */
#include "features/funds/fund_settings_screen.h"

#include "core/base/di_container.h"
#include "core/session/logout.h"
#include "features/funds/fund_form_screen.h"
#include "features/funds/fund_settings_dialogs.h"
#include "features/funds/import_page_factory.h"
#include "features/funds/member_settings_cache.h"
#include "features/funds/section_placeholder_page.h"
#include "ui_kit/dialogs/form_bottom_bar.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/tiles/settings_tile.h"
#include "ui_kit/tiles/toggle_switch.h"

#include <QVBoxLayout>

namespace pelvora {

namespace {

const QString loadingText = QStringLiteral("در حال دریافت اطلاعات…");
const QString sendingText = QStringLiteral("در حال ارسال اطلاعات…");
constexpr QRgb orange = 0xFFFF9800;
constexpr QRgb red = 0xFFFF5252;
constexpr QRgb teal = 0xFF009688;

// Read-only access counts as access too; just `none` gives false.
bool membersAccess(const FundPermissions& p) {
    return p.members != AccessLevel::none;
}

// The first-generation import page; it closes with true after an import.
QWidget* makeImportPage(qint64 fundId, const QString& fundName) {
    // The factory is looked up at each opening, so one registered after this screen was built is
    // still found; with none registered a placeholder page opens instead.
    if (auto factory = DiContainer::instance().tryGet<ImportPageFactory>())
        return factory->create(fundId, fundName);
    return makeNotAvailablePage(QStringLiteral("انتقال اطلاعات پلورا ۱"));
}

} // namespace

FundSettingsUseCases FundSettingsUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    // The use cases are copied out of the container in the order of the struct's fields. This is
    // positional initialization, so a field added or moved in the struct needs the same change
    // here.
    return {*c.get<GetDefaultFundUseCase>(),
            *c.get<SetDefaultFundUseCase>(),
            *c.get<GetDeferredDepositPreferenceUseCase>(),
            *c.get<SetDeferredDepositPreferenceUseCase>(),
            *c.get<SetFundVariablesUseCase>(),
            *c.get<GetMemberSettingsUseCase>(),
            *c.get<SetMemberSettingsUseCase>(),
            *c.get<LeaveFundUseCase>(),
            *c.get<DeleteFundUseCase>()};
}

FundSettingsScreen::FundSettingsScreen(FundSettingsUseCases useCases, std::shared_ptr<MyFund> fund,
                                       int retryMs, QWidget* parent)
    : QWidget(parent), useCases_(std::move(useCases)), fund_(std::move(fund)), retryMs_(retryMs) {
    setObjectName(QStringLiteral("fundSettingsScreen"));
    setAutoFillBackground(true);
    // Hooked before any settings are loaded here, so that what this screen puts in the cache is
    // dropped at sign-out. Opening the screen again with the same Logout registers nothing more.
    if (auto logout = DiContainer::instance().tryGet<Logout>())
        clearMemberSettingsAtSignOut(logout);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeScreenTitleBar(QStringLiteral("تنظیمات صندوق"), nullptr, this));
    list_ = new SettingsList(this);
    // The stretch of 1 gives the list the spare height and keeps the bar at the lower edge.
    column->addWidget(list_, 1);
    column->addWidget(new FormBottomBar(nullptr, this));

    const FundPermissions& p = fund_->member.permissions;
    // The object name given here is the key by which tile() finds the entry later; the connections
    // below and rebuild() rely on the same spelling.
    const auto add = [this](const QString& name, SettingsTile::Setup setup) {
        auto* tile = list_->addTile(new SettingsTile(std::move(setup)));
        tile->setObjectName(name);
        return tile;
    };
    // Read once: title and icon are fixed for the life of the screen, and rebuild() does not
    // change them. openFundForm() applies the same test to choose the read-only form.
    const bool editable = p.fundAccounts == AccessLevel::readWrite;
    add(QStringLiteral("fundDetailsTile"),
        {editable ? QStringLiteral("ویرایش صندوق") : QStringLiteral("درباره صندوق"),
         editable ? Icon::editOutlined : Icon::info});
    add(QStringLiteral("profileAccessTile"),
        {QStringLiteral("دسترسی اعضا به ویرایش پروفایل خود"), Icon::group, loadingText, true});
    list_->addGroup();
    // deferredChoice_ still has its default `off` at this point; the stored choice is read further
    // down and the rebuild() after it replaces this subtitle.
    add(QStringLiteral("deferredDepositTile"), {QStringLiteral("نمایش تعداد سپرده معوق عضو"), Icon::payments,
                                                DeferredDepositDialog::optionLabel(deferredChoice_)});
    add(QStringLiteral("dueDateSmsTile"),
        {QStringLiteral("دریافت پیامک سررسید اقساط"), Icon::sms, loadingText, true});
    add(QStringLiteral("autoEntryTile"), {QStringLiteral("ورود خودکار"), Icon::input,
                                          QStringLiteral("ورود خودکار به صندوق پس از اجرای برنامه"), true});
    list_->addGroup();
    add(QStringLiteral("leaveFundTile"),
        {QStringLiteral("ترک صندوق"), Icon::exitToApp, {}, false, QColor::fromRgba(orange)});
    add(QStringLiteral("deleteFundTile"),
        {QStringLiteral("حذف صندوق"), Icon::deleteIcon, {}, false, QColor::fromRgba(red)});
    list_->addGroup();
    add(QStringLiteral("importTile"),
        {QStringLiteral("انتقال اطلاعات پلورا ۱"), Icon::cloudUpload, {}, false, QColor::fromRgba(teal)});

    // Turns a member coroutine into a click handler: each click starts a new task, and runGuarded
    // receives the method's name as its label.
    const auto run = [this](const char* label, auto start) {
        return [this, label, start] { runGuarded(this, (this->*start)(), QString::fromLatin1(label)); };
    };
    connect(tile(QStringLiteral("fundDetailsTile")), &SettingsTile::clicked, this,
            run("openFundForm", &FundSettingsScreen::openFundForm));
    connect(tile(QStringLiteral("deferredDepositTile")), &SettingsTile::clicked, this,
            run("openDeferredDepositDialog", &FundSettingsScreen::openDeferredDepositDialog));
    connect(tile(QStringLiteral("leaveFundTile")), &SettingsTile::clicked, this,
            run("confirmLeaveFund", &FundSettingsScreen::confirmLeaveFund));
    connect(tile(QStringLiteral("deleteFundTile")), &SettingsTile::clicked, this,
            run("confirmDeleteFund", &FundSettingsScreen::confirmDeleteFund));
    connect(tile(QStringLiteral("importTile")), &SettingsTile::clicked, this,
            run("openImport", &FundSettingsScreen::openImport));
    // A tap on a switch entry toggles it like its switch.
    const auto switchEntry = [this](const QString& name,
                                    QCoro::Task<void> (FundSettingsScreen::*toggle)(std::optional<bool>)) {
        SettingsTile* entry = tile(name);
        connect(entry, &SettingsTile::clicked, this, [this, name, toggle] {
            // A click on the entry does nothing while its switch is disabled, that is, before the
            // settings are there or while a change is being sent. With no wanted value passed, the
            // toggle flips the current one.
            if (tile(name)->toggle()->isEnabled())
                runGuarded(this, (this->*toggle)(std::nullopt), name);
        });
        // The switch itself passes the wanted position, so the toggle sets that value rather than
        // flipping.
        connect(entry->toggle(), &ToggleSwitch::flipRequested, this,
                [this, name, toggle](bool wanted) { runGuarded(this, (this->*toggle)(wanted), name); });
    };
    switchEntry(QStringLiteral("profileAccessTile"), &FundSettingsScreen::toggleMemberProfileAccess);
    switchEntry(QStringLiteral("dueDateSmsTile"), &FundSettingsScreen::toggleDueDateSms);
    switchEntry(QStringLiteral("autoEntryTile"), &FundSettingsScreen::toggleAutoEntry);

    // One failure arms one further attempt; the load starts the timer again if that attempt fails
    // too.
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] {
        runGuarded(this, loadMemberSettingsWithRetry(), QStringLiteral("loadMemberSettingsWithRetry"));
    });

    // Opening: the stored choices, then the member settings unless the cache has them.
    deferredChoice_ = useCases_.getDeferredDeposit(fund_->id);
    const std::optional<DefaultFund> stored = useCases_.getDefaultFund();
    // One default fund is stored, so the switch is on just when that fund is this one; with none
    // stored, or another fund, it is off.
    autoEntry_ = stored && stored->id == fund_->id;
    rebuild();
    if (!MemberSettingsCache::instance().find(fund_->id))
        QTimer::singleShot(0, this, [this] {
            runGuarded(this, loadMemberSettingsWithRetry(), QStringLiteral("loadMemberSettingsWithRetry"));
        });
}

FundSettingsScreen::~FundSettingsScreen() = default;

// Gives null for an unknown name. rebuild() and the connections use the result without a check, so
// the names there must match those set in the constructor.
SettingsTile* FundSettingsScreen::tile(const QString& name) const {
    return list_->findChild<SettingsTile*>(name);
}

bool FundSettingsScreen::isTileShown(const QString& name) const {
    const SettingsTile* t = tile(name);
    // isHidden() reports an explicit hide on the tile itself, so the answer also holds while the
    // screen is not on display, when isVisible() would be false for each tile.
    return t && !t->isHidden();
}

// Writes the whole state to the tiles and can be called at any time on the interface thread. It
// reads the cache afresh each time, since the entry may have been removed, replaced or cleared
// since the last call.
void FundSettingsScreen::rebuild() {
    const FundPermissions& p = fund_->member.permissions;
    const MemberSettings* settings = MemberSettingsCache::instance().find(fund_->id);
    // Before the settings arrive, both server switches show the last load error if there is one,
    // otherwise the loading text.
    const QString waiting = loadError_ ? loadError_->message : loadingText;

    SettingsTile* profile = tile(QStringLiteral("profileAccessTile"));
    SettingsTile* sms = tile(QStringLiteral("dueDateSmsTile"));
    if (!settings) {
        profile->setSubtitle(waiting);
        // Disabled here so that no toggle starts without a cached value;
        // toggleMemberProfileAccess() and toggleDueDateSms() check for this as well.
        profile->setTileEnabled(false);
        profile->toggle()->setChecked(false);
        sms->setSubtitle(waiting);
        sms->setTileEnabled(false);
        sms->toggle()->setChecked(false);
    } else {
        // Just the value 1 means on; 0 or any other number shows as off.
        const bool profileOn = settings->memberProfileAccess == 1;
        profile->toggle()->setChecked(profileOn);
        // While a change is on its way the switch already shows the new value, but the entry is
        // locked and its subtitle tells that data is being sent.
        profile->setTileEnabled(!sendingProfileAccess_);
        profile->setSubtitle(
            sendingProfileAccess_ ? sendingText
            : profileOn
                ? QStringLiteral(
                      "اعضا می‌توانند مشخصات خود را ویرایش کنند.")
                : QStringLiteral(
                      "اعضا نمی‌توانند مشخصات خود را ویرایش کنند."));
        // This setting is text: exactly "1" means on, and anything else is off.
        const bool smsOn = settings->s == QLatin1String("1");
        sms->toggle()->setChecked(smsOn);
        sms->setTileEnabled(!sendingSms_);
        sms->setSubtitle(sendingSms_ ? sendingText
                         : smsOn     ? QStringLiteral("اگر سرگروه باشید، پیامک اعضای خود را که دریافت پیامک "
                                                          "آن‌ها "
                                                          "غیرفعال است نیز دریافت خواهید کرد.")
                                 : QStringLiteral("هیچ پیامکی دریافت نخواهید کرد."));
    }
    tile(QStringLiteral("deferredDepositTile"))
        ->setSubtitle(DeferredDepositDialog::optionLabel(deferredChoice_));
    tile(QStringLiteral("autoEntryTile"))->toggle()->setChecked(autoEntry_);

    list_->setTileShown(profile, p.all);
    list_->setTileShown(tile(QStringLiteral("deleteFundTile")), p.all);
    // The import entry needs full permission, loaded settings, a known import state, and a state
    // other than `imported`. While the settings are loading, or after a failed load, it stays
    // hidden.
    const bool importShown = p.all && settings && settings->importCount &&
                             *settings->importCount != SettingsImportStatus::imported;
    list_->setTileShown(tile(QStringLiteral("importTile")), importShown);
}

// Fetches the settings into the cache, or records the error and arms the next attempt. Called with
// settings already cached, it drops them and fetches anew, so it serves as a reload too.
QCoro::Task<void> FundSettingsScreen::loadMemberSettingsWithRetry() {
    QPointer<QWidget> self(this);
    if (!isMounted(self))
        co_return;
    MemberSettingsCache& cache = MemberSettingsCache::instance();
    // Taken before the wait, because fund_ must not be read on resuming until the screen is known
    // to exist.
    const qint64 fundId = fund_->id;
    // On a retry this clears the old error, so the tiles go back from its message to the loading
    // text. On a first load there is nothing to clear and the tiles already show that text.
    if (cache.find(fundId) || loadError_) {
        cache.remove(fundId);
        loadError_.reset();
        rebuild();
    }
    // The copy lives in the coroutine frame, so the running call does not depend on useCases_,
    // which goes away with the screen. The toggles below do the same.
    const GetMemberSettingsUseCase fetch = useCases_.getMemberSettings;
    try {
        auto fetching = fetch(fundId);
        MemberSettings settings = co_await std::move(fetching);
        // Stored before the screen is checked: an answer that arrives after the screen was left is
        // still kept for the next opening.
        cache.put(fundId, std::move(settings));
    } catch (const ApiException& e) {
        // With the screen gone there is no timer left to start, so the retries end here.
        if (!isMounted(self))
            co_return;
        loadError_ = e;
        retry_.start(retryMs_);
    }
    if (isMounted(self))
        rebuild();
}

// Changes the cached value first and sends it afterwards, so the switch moves at once. For
// example, a cached 0 with no value given becomes 1 and true is sent; if the call fails, 0 is put
// back. A second call during the sending is ignored.
QCoro::Task<void> FundSettingsScreen::toggleMemberProfileAccess(std::optional<bool> on) {
    QPointer<QWidget> self(this);
    const qint64 fundId = fund_->id;
    MemberSettings* settings = MemberSettingsCache::instance().find(fundId);
    if (!settings || sendingProfileAccess_)
        co_return;
    const bool value = on.value_or(settings->memberProfileAccess != 1);
    settings->memberProfileAccess = value ? 1 : 0;
    sendingProfileAccess_ = true;
    rebuild();
    const SetFundVariablesUseCase send = useCases_.setFundVariables;
    try {
        auto sending = send(fundId, value);
        co_await std::move(sending);
    } catch (const ApiException& e) {
        // The entry is looked up again instead of using `settings`: during the wait a reload or a
        // sign-out may have removed it, which would leave the earlier pointer dangling.
        if (MemberSettings* again = MemberSettingsCache::instance().find(fundId))
            again->memberProfileAccess = value ? 0 : 1;
        reportApiError(e, self);
    }
    // The flag belongs to the screen, so it is reset after success and failure alike, but just
    // when the screen is still there.
    if (isMounted(self)) {
        sendingProfileAccess_ = false;
        rebuild();
    }
}

// Works like toggleMemberProfileAccess() on its own field and its own flag, so the two switches
// can be sending at the same time.
QCoro::Task<void> FundSettingsScreen::toggleDueDateSms(std::optional<bool> on) {
    QPointer<QWidget> self(this);
    const qint64 fundId = fund_->id;
    MemberSettings* settings = MemberSettingsCache::instance().find(fundId);
    if (!settings || sendingSms_)
        co_return;
    const bool value = on.value_or(settings->s != QLatin1String("1"));
    settings->s = value ? QStringLiteral("1") : QString();
    sendingSms_ = true;
    rebuild();
    const SetMemberSettingsUseCase send = useCases_.setMemberSettings;
    try {
        auto sending = send(fundId, value);
        co_await std::move(sending);
    } catch (const ApiException& e) {
        // Looked up again for the same reason as above; the value put back is the opposite of the
        // one sent.
        if (MemberSettings* again = MemberSettingsCache::instance().find(fundId))
            again->s = value ? QString() : QStringLiteral("1");
        reportApiError(e, self);
    }
    if (isMounted(self)) {
        sendingSms_ = false;
        rebuild();
    }
}

// Unlike the two server switches this one moves after the storing: autoEntry_ changes once the
// store has finished and guarded answers true.
QCoro::Task<void> FundSettingsScreen::toggleAutoEntry(std::optional<bool> on) {
    QPointer<QWidget> self(this);
    const bool value = on.value_or(!autoEntry_);
    const SetDefaultFundUseCase store = useCases_.setDefaultFund;
    // Switching on stores this fund as the default, in place of whichever was stored; switching
    // off stores no default at all.
    auto storing =
        store(value ? std::optional<DefaultFund>(DefaultFund{fund_->id, fund_->name}) : std::nullopt);
    const bool shown = co_await guarded(self, std::move(storing));
    if (!shown)
        co_return;
    autoEntry_ = value;
    rebuild();
}

// A returned fund is kept rather than passed on at once: the settings stay open, and
// closeSettings() delivers it when the user leaves. Of several visits to the form, the last one
// that returned a fund counts.
QCoro::Task<void> FundSettingsScreen::openFundForm() {
    QPointer<QWidget> self(this);
    const bool readOnly = fund_->member.permissions.fundAccounts != AccessLevel::readWrite;
    auto* form = new FundFormScreen(FundFormUseCases::fromContainer(), fund_->id, readOnly);
    auto opened = Navigator::of(this)->push<std::shared_ptr<Fund>>(form);
    std::optional<std::shared_ptr<Fund>> returned = co_await std::move(opened);
    if (!isMounted(self))
        co_return;
    // The outer optional is empty when the form closed without a result; the pointer inside can be
    // null as well, and neither replaces an earlier fund.
    if (returned && *returned)
        lastReturned_ = *returned;
}

QCoro::Task<void> FundSettingsScreen::openDeferredDepositDialog() {
    QPointer<QWidget> self(this);
    const auto setPreference = useCases_.setDeferredDeposit;
    const qint64 fundId = fund_->id;
    const bool access = membersAccess(fund_->member.permissions);
    const DeferredDepositPreference current = deferredChoice_;
    // The dialog builder captures copies, so it does not reach back into the screen.
    auto asking = showAppDialog<DeferredDepositPreference>(this, [setPreference, fundId, access, current] {
        return new DeferredDepositDialog(setPreference, fundId, access, current);
    });
    std::optional<DeferredDepositPreference> chosen = co_await std::move(asking);
    // A dialog closed without a choice leaves the shown preference as it was.
    if (!isMounted(self) || !chosen)
        co_return;
    deferredChoice_ = *chosen;
    rebuild();
}

QCoro::Task<void> FundSettingsScreen::confirmLeaveFund() {
    const auto leave = useCases_.leaveFund;
    const qint64 fundId = fund_->id;
    auto asking = showAppDialog<FundRemovalOutcome>(
        this, [leave, fundId] { return new LeaveFundDialog(leave, fundId); });
    std::optional<FundRemovalOutcome> outcome = co_await std::move(asking);
    // A dialog left without an outcome becomes nullopt, which finishRemoval() ignores, so the
    // settings stay open.
    auto finishing = finishRemoval(outcome ? std::optional<std::any>(*outcome) : std::nullopt);
    co_await std::move(finishing);
}

QCoro::Task<void> FundSettingsScreen::confirmDeleteFund() {
    const auto remove = useCases_.deleteFund;
    const qint64 fundId = fund_->id;
    auto asking = showAppDialog<FundRemovalOutcome>(
        this, [remove, fundId] { return new DeleteFundDialog(remove, fundId); });
    std::optional<FundRemovalOutcome> outcome = co_await std::move(asking);
    auto finishing = finishRemoval(outcome ? std::optional<std::any>(*outcome) : std::nullopt);
    co_await std::move(finishing);
}

// The common end of leaving and deleting: it closes the settings with a fund marked as deleted. An
// outcome with notFound set takes the same way out, with a message added.
QCoro::Task<void> FundSettingsScreen::finishRemoval(std::optional<std::any> result) {
    QPointer<QWidget> self(this);
    if (!result || !isMounted(self))
        co_return;
    // The pointer form of any_cast gives null for another type instead of throwing.
    const auto* outcome = std::any_cast<FundRemovalOutcome>(&*result);
    if (!outcome)
        co_return;
    if (outcome->notFound) {
        // Gone already: the stored default fund no longer names a fund of the user.
        const std::optional<DefaultFund> stored = useCases_.getDefaultFund();
        if (stored && stored->id == fund_->id) {
            const SetDefaultFundUseCase store = useCases_.setDefaultFund;
            auto clearing = store(std::nullopt);
            const bool shown = co_await guarded(self, std::move(clearing));
            if (!shown)
                co_return;
        }
        const QString message = outcome->notFound->message;
        QPointer<QWidget> window = self->window();
        // Posted to the window, not to the screen, because the screen's route is closed below; the
        // message then appears on the next turn of the event loop.
        QTimer::singleShot(0, window, [window, message] {
            if (window)
                showErrorSnackBar(window, message);
        });
    }
    // A fresh Fund with just id, name and status filled in; the opener can tell the removal by the
    // status and the fund by its id.
    auto removed = std::make_shared<Fund>();
    removed->id = fund_->id;
    removed->name = fund_->name;
    removed->status = fundstatus::deleted;
    closeCurrentRouteWith(this, std::any(removed));
}

QCoro::Task<void> FundSettingsScreen::openImport() {
    QPointer<QWidget> self(this);
    auto opened = Navigator::of(this)->push<bool>(makeImportPage(fund_->id, fund_->name));
    std::optional<bool> imported = co_await std::move(opened);
    if (!isMounted(self) || !imported || !*imported)
        co_return;
    // Updating the cached state is enough for rebuild() to hide the import entry, without fetching
    // the settings again.
    if (MemberSettings* settings = MemberSettingsCache::instance().find(fund_->id))
        settings->importCount = SettingsImportStatus::imported;
    rebuild();
}

// Answers the leave guard: true lets the route close without a value. With a fund to return it
// answers false and closes the route itself with that fund.
bool FundSettingsScreen::closeSettings() {
    if (!lastReturned_)
        return true;
    QPointer<FundSettingsScreen> self(this);
    const std::shared_ptr<Fund> result = lastReturned_;
    // Deferred so that the guard has returned its answer before the route is closed; the screen is
    // checked again because it may go away in between.
    QTimer::singleShot(0, this, [self, result] {
        if (isMounted(self))
            closeCurrentRouteWith(self, std::any(result));
    });
    return false;
}

void FundSettingsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Route* route = Route::of(this)) {
        QPointer<FundSettingsScreen> self(this);
        // Setting the guard at each showing just replaces it with an equal one. The route may
        // outlive the screen, so the guard holds a QPointer and allows leaving once the screen is
        // gone.
        route->setLeaveGuard([self] { return !self || self->closeSettings(); });
    }
}

} // namespace pelvora
