// Fund settings: which entries each member sees, the optimistic switches, the member-settings cache with its
// retry, the deferred-deposit choice, leaving and deleting.
#include "api/account/user_local_data.h"
#include "core/prefs/memory_preferences.h"
#include "core/session/logout.h"
#include "core/session/secure_session_store.h"
#include "features/funds/fund_settings/fund_settings_dialogs.h"
#include "features/funds/fund_settings/fund_settings_screen.h"
#include "features/funds/fund_settings/member_settings_cache.h"
#include "fund_screen_fakes.h"
#include "support/fakes/memory_token_backend.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/jwt_builder.h"
#include "support/harness/kit_window.h"
#include "support/harness/run_task.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/tiles/settings_tile.h"
#include "ui_kit/tiles/toggle_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Both the opened fund and the cache lookups use this id, as do the fakes' per-fund records, so an
// assertion on a recorded call or a cache entry speaks of the fund on screen.
constexpr qint64 kSettingsFundId = 3;

// The name matters as well as the id: the auto-entry and leaving tests compare it with the stored
// default fund, and the deletion test types it in full for the accepted attempt.
std::shared_ptr<MyFund> fundWith(const FundPermissions& p) {
    auto fund = std::make_shared<MyFund>();
    fund->id = kSettingsFundId;
    fund->name = QStringLiteral("صندوق دوستان");
    fund->member.permissions = p;
    return fund;
}

// Builds a member without full access: false goes to makeFundPermissions, where the full-access
// rows pass true. Sections other than these two keep their FundPermissions defaults, and an
// argument of {} gives the enum's zero value.
FundPermissions sections(AccessLevel f, AccessLevel m) {
    FundPermissions p;
    p.fundAccounts = f;
    p.members = m;
    return makeFundPermissions(false, p);
}

// What the screen waits for when it goes.
enum class FundSettingsWaiting {
    // This and the next three wait on a call held inside a fake, which lifetime() resolves or
    // rejects by hand.
    memberSettings,
    profileSwitch,
    smsSwitch,
    autoEntry,
    // From here on the wait is for a route the screen has opened, so lifetime() ends it by closing
    // that route with or without a result.
    fundForm,
    deferredDialog,
    leaveDialog,
    leaveDialogNotFound,
    deleteDialog,
    importPage,
};

} // namespace

// Drives the real screen in a test window over fake repositories. Each test configures the fakes,
// calls open(), then acts through clicks or the screen's own methods and checks three places: the
// tiles, the fakes' recorded calls, and the route's outcome. The member-settings cache is one
// instance for the whole program, so it is shared between tests unless it is emptied around each
// one.
class TestFundSettingsScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // The use cases get these same fakes, so a test can change an error or a hold after the screen
    // is open and the next call sees it.
    std::shared_ptr<FakeFundRepository> funds_;
    std::shared_ptr<FakeMemberRepository> members_;
    // Belongs to the screen opened last, since open() replaces it. It is held apart from the
    // screen so it can still be read once the route has closed, and it is null until open() has
    // run.
    std::shared_ptr<RouteOutcome> outcome_;

    // The use cases have to be registered before fromContainer() asks for them. The short default
    // retry delay keeps tests that meet a failed load from waiting long.
    FundSettingsScreen* open(const FundPermissions& p, int retryMs = 20) {
        registerFundScreenUseCases(funds_, members_);
        // A blank page goes underneath first, so closing the screen leaves a route to return to. A
        // second open() in the same test finds depth 1 and adds no other.
        if (kit_->navigator->depth() == 0)
            kit_->navigator->pushRoute(new QWidget);
        auto* screen = new FundSettingsScreen(FundSettingsUseCases::fromContainer(), fundWith(p), retryMs);
        outcome_ = kit_->navigator->pushRoute(screen)->outcome();
        KitWindow::settle();
        return screen;
    }
    // Null means either that the route is still open or that it closed without a result. The
    // any_cast needs exactly a shared_ptr<Fund>: a result stored as shared_ptr<MyFund> would throw
    // instead of converting.
    std::shared_ptr<Fund> closedWith() const {
        if (!outcome_->isDone() || !outcome_->value())
            return nullptr;
        return std::any_cast<std::shared_ptr<Fund>>(*outcome_->value());
    }
    // Gives null when the top content is of another type, so it serves both to find a dialog and
    // to check that the same one is still on top.
    template <typename T> T* topDialog() const { return qobject_cast<T*>(kit_->topContent()); }

private slots:
    // Qt Test runs this before each test function and each data row, so rows cannot inherit calls
    // or errors from one another. The default settings have profile access on and the import
    // enabled; tests that need otherwise change them before open().
    void init() {
        kit_ = std::make_unique<KitWindow>();
        funds_ = std::make_shared<FakeFundRepository>();
        members_ = std::make_shared<FakeMemberRepository>();
        members_->settings.memberProfileAccess = 1;
        members_->settings.importCount = SettingsImportStatus::enabled;
        // An entry left by an earlier test would let the screen skip its load, and tests that
        // count fetches or wait for one would go wrong.
        MemberSettingsCache::instance().clear();
    }
    void cleanup() {
        // The window goes before the cache is cleared, so whatever its screens leave there on the
        // way down does not reach the next test.
        kit_.reset();
        MemberSettingsCache::instance().clear();
    }

    void visibility_data() {
        QTest::addColumn<FundPermissions>("permissions");
        QTest::addColumn<std::optional<SettingsImportStatus>>("importCount");
        QTest::addColumn<QString>("firstTitle");
        QTest::addColumn<bool>("allSections"); // the profile switch and "حذف صندوق"
        QTest::addColumn<bool>("importShown");
        // The first three rows keep full permissions and vary the import status alone: enabled
        // shows the entry, while imported and a missing value both hide it.
        QTest::newRow("a") << makeFundPermissions(true) << std::optional(SettingsImportStatus::enabled)
                           << "ویرایش صندوق" << true << true;
        QTest::newRow("a, imported") << makeFundPermissions(true)
                                     << std::optional(SettingsImportStatus::imported) << "ویرایش صندوق"
                                     << true << false;
        QTest::newRow("a, no import count")
            << makeFundPermissions(true) << std::optional<SettingsImportStatus>() << "ویرایش صندوق" << true
            << false;
        // Write access to the fund accounts is enough for the edit title, but not for the profile
        // switch, deletion or the import, even though the status here is enabled.
        QTest::newRow("f write") << sections(AccessLevel::readWrite, {})
                                 << std::optional(SettingsImportStatus::enabled) << "ویرایش صندوق" << false
                                 << false;
        // Write access to members does not help the first entry: with the fund accounts at read it
        // keeps the "about" title.
        QTest::newRow("f read") << sections(AccessLevel::read, AccessLevel::readWrite)
                                << std::optional(SettingsImportStatus::enabled) << "درباره صندوق" << false
                                << false;
        QTest::newRow("nothing") << sections({}, {}) << std::optional(SettingsImportStatus::disabled)
                                 << "درباره صندوق" << false << false;
    }
    void visibility() {
        QFETCH(FundPermissions, permissions);
        QFETCH(std::optional<SettingsImportStatus>, importCount);
        QFETCH(QString, firstTitle);
        QFETCH(bool, allSections);
        QFETCH(bool, importShown);
        // Set before open(), because opening the screen starts the load that reads it.
        members_->settings.importCount = importCount;
        FundSettingsScreen* screen = open(permissions);
        // The import entry depends on loaded settings. Without this wait, the rows that expect it
        // hidden could pass merely because nothing had arrived yet.
        QVERIFY(spinUntil([&] { return MemberSettingsCache::instance().find(kSettingsFundId) != nullptr; }));
        KitWindow::settle();
        QCOMPARE(screen->tile(FundSettingsTile::fundDetails)->title(), firstTitle);
        QCOMPARE(screen->isTileShown(FundSettingsTile::profileAccess), allSections);
        QCOMPARE(screen->isTileShown(FundSettingsTile::deleteFund), allSections);
        QCOMPARE(screen->isTileShown(FundSettingsTile::import), importShown);
        // These five do not depend on permissions, so they are checked in every row, including the
        // one with no access at all.
        for (FundSettingsTile always :
             {FundSettingsTile::fundDetails, FundSettingsTile::deferredDeposit, FundSettingsTile::dueDateSms,
              FundSettingsTile::autoEntry, FundSettingsTile::leaveFund})
            QVERIFY(screen->isTileShown(always));
    }

    void deferredDepositChoice_data() {
        QTest::addColumn<DeferredDepositPreference>("choice");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<bool>("membersAccess");
        // The stored column pins the numeric value of each choice: off is 2, without this month is
        // 1, with this month is 0. Reordering the enum would fail here even if the texts stayed
        // right.
        QTest::newRow("off") << DeferredDepositPreference::off << 2 << "غیرفعال" << true;
        QTest::newRow("without this month")
            << DeferredDepositPreference::excludeCurrentMonth << 1 << "بدون احتساب ماه جاری" << false;
        QTest::newRow("with this month")
            << DeferredDepositPreference::includeCurrentMonth << 0 << "با احتساب ماه جاری" << true;
    }
    void deferredDepositChoice() {
        QFETCH(DeferredDepositPreference, choice);
        QFETCH(int, stored);
        QFETCH(QString, subtitle);
        QFETCH(bool, membersAccess);
        // The starting value must differ from the choice, or the click would change nothing. Off
        // starts from includeCurrentMonth; the other two start from off, so the last row goes from
        // 2 to 0.
        funds_->deferred.insert(kSettingsFundId, choice == DeferredDepositPreference::off
                                                     ? DeferredDepositPreference::includeCurrentMonth
                                                     : DeferredDepositPreference::off);
        FundSettingsScreen* screen =
            open(sections(AccessLevel::read, membersAccess ? AccessLevel::read : AccessLevel::none));
        QTest::mouseClick(screen->tile(FundSettingsTile::deferredDeposit), Qt::LeftButton);
        KitWindow::settle();
        auto* dialog = topDialog<DeferredDepositDialog>();
        QVERIFY(dialog);
        // The dialog words its text by members access: with it the text speaks of the members
        // list, without it of "my members". Neither phrase contains the other, so a wrong wording
        // cannot match by accident.
        QVERIFY(dialog->findChild<QLabel*>("dialogText")
                    ->text()
                    .contains(membersAccess ? QStringLiteral("در لیست اعضا نمایش")
                                            : QStringLiteral("در لیست اعضای من نمایش")));
        // The fake still holds the starting value at this point, so this checks that the dialog
        // opens with the stored choice marked.
        QCOMPARE(dialog->option(funds_->deferred.value(kSettingsFundId))->isChecked(), true);
        // The labels are collected in the dialog's own order and compared with a fixed list, so a
        // change to either the order or a label fails.
        QStringList order;
        for (DeferredDepositPreference p : DeferredDepositDialog::optionOrder())
            order << dialog->option(p)->text();
        QCOMPARE(order, (QStringList{"غیرفعال", "بدون احتساب ماه جاری", "با احتساب ماه جاری"}));
        // One click on an option is the whole interaction: it has to store the choice and close
        // the dialog, and the wait below covers both.
        dialog->option(choice)->click();
        QVERIFY(spinUntil(
            [&] { return screen->deferredDepositChoice() == choice && kit_->topContent() == screen; }));
        QCOMPARE(static_cast<int>(funds_->deferred.value(kSettingsFundId)), stored);
        QCOMPARE(screen->tile(FundSettingsTile::deferredDeposit)->subtitle(), subtitle);
    }

    void offlineSmsSwitchReverts() {
        members_->settings.s = QString();
        // The hold freezes the call so the in-between state can be examined; the error is what the
        // call ends with once it is released.
        members_->setSettings.hold = std::make_shared<Pending<bool>>();
        members_->setSettings.error = ConnectionException(QStringLiteral("اتصال به اینترنت برقرار نیست."));
        FundSettingsScreen* screen = open(makeFundPermissions(true));
        QVERIFY(spinUntil([&] { return screen->tile(FundSettingsTile::dueDateSms)->toggle()->isEnabled(); }));
        ToggleSwitch* toggle = screen->tile(FundSettingsTile::dueDateSms)->toggle();
        QVERIFY(!toggle->isChecked());
        QTest::mouseClick(toggle, Qt::LeftButton);
        // Once the call is awaited, the request has reached the fake and is suspended, so the
        // checks below see the state before any answer.
        QVERIFY(spinUntil([&] { return members_->setSettings.hold->isAwaited(); }));
        // The switch moves ahead of the answer and is disabled meanwhile, which keeps a second tap
        // from starting another request.
        QVERIFY(toggle->isChecked());
        QVERIFY(!toggle->isEnabled());
        QCOMPARE(screen->tile(FundSettingsTile::dueDateSms)->subtitle(),
                 QStringLiteral("در حال ارسال اطلاعات…"));
        QCOMPARE(members_->setSettings.calls.last().s, QStringLiteral("1"));
        // Resolving with true just releases the hold. The configured error still makes the call
        // fail, so the switch has to go back to off.
        members_->setSettings.hold->resolve(true);
        QVERIFY(spinUntil([&] { return toggle->isEnabled(); }));
        QVERIFY(!toggle->isChecked());
        QCOMPARE(screen->tile(FundSettingsTile::dueDateSms)->subtitle(),
                 QStringLiteral("هیچ پیامکی دریافت نخواهید کرد."));
        // The cache must be put back along with the switch, or reopening the screen would show a
        // change that was refused. A null and an empty QString compare equal, so either passes.
        QCOMPARE(MemberSettingsCache::instance().find(kSettingsFundId)->s, QString());
        // Waited for separately, since the message may appear after the switch is usable again.
        QVERIFY(spinUntil([&] { return kit_->messages()->current().has_value(); }));
        QCOMPARE(kit_->messages()->current()->text, QStringLiteral("اتصال به اینترنت برقرار نیست."));
    }

    void profileAccessSwitchKeepsAnAcceptedChange() {
        FundSettingsScreen* screen = open(makeFundPermissions(true));
        QVERIFY(
            spinUntil([&] { return screen->tile(FundSettingsTile::profileAccess)->toggle()->isEnabled(); }));
        QVERIFY(screen->tile(FundSettingsTile::profileAccess)->toggle()->isChecked());
        // A tap on the entry flips it like its switch.
        QTest::mouseClick(screen->tile(FundSettingsTile::profileAccess), Qt::LeftButton, {}, QPoint(40, 20));
        // The switch was already enabled before the tap, so waiting for that alone could pass at
        // once. The recorded call proves that the request went out.
        QVERIFY(spinUntil([&] {
            return !funds_->setVariables.calls.isEmpty() &&
                   screen->tile(FundSettingsTile::profileAccess)->toggle()->isEnabled();
        }));
        // The switch started on, from memberProfileAccess 1, so one tap must send false.
        QCOMPARE(funds_->setVariables.calls.last(), (QPair<qint64, bool>{kSettingsFundId, false}));
        QVERIFY(!screen->tile(FundSettingsTile::profileAccess)->toggle()->isChecked());
        QCOMPARE(
            screen->tile(FundSettingsTile::profileAccess)->subtitle(),
            QStringLiteral("اعضا نمی‌توانند مشخصات خود را ویرایش کنند."));
    }

    void reopeningUsesTheCache() {
        FundSettingsScreen* first = open(makeFundPermissions(true));
        QVERIFY(spinUntil([&] { return first->tile(FundSettingsTile::dueDateSms)->toggle()->isEnabled(); }));
        // Changing a value between the two openings makes the second one show more than that the
        // cache exists: it must hold the accepted change, not the settings as first loaded.
        runTask(first->toggleDueDateSms(true));
        maybeCloseCurrentRoute(first);
        KitWindow::settle();
        // Depth 1 means that just the blank page is left, so the second open() really builds a new
        // screen.
        QCOMPARE(kit_->navigator->depth(), 1);
        FundSettingsScreen* second = open(makeFundPermissions(true));
        KitWindow::settle();
        // The single fetch is the first screen's. The second must have its switch usable and on
        // without another load.
        QCOMPARE(members_->fetchSettings.count(), 1);
        QVERIFY(second->tile(FundSettingsTile::dueDateSms)->toggle()->isChecked());
        QVERIFY(second->tile(FundSettingsTile::dueDateSms)->toggle()->isEnabled());
    }

    void failedLoadIsRetriedWhileShown() {
        // The error stays until it is reset, so each retry in the meantime fails as well.
        members_->fetchSettings.error = ApiException(500, QStringLiteral("خطای سرور"));
        FundSettingsScreen* screen = open(makeFundPermissions(true), 30);
        QVERIFY(spinUntil([&] { return screen->lastLoadError().has_value(); }));
        QCOMPARE(screen->tile(FundSettingsTile::dueDateSms)->subtitle(), QStringLiteral("خطای سرور"));
        QCOMPARE(screen->tile(FundSettingsTile::profileAccess)->subtitle(), QStringLiteral("خطای سرور"));
        QVERIFY(!screen->tile(FundSettingsTile::dueDateSms)->toggle()->isEnabled());
        QVERIFY(screen->retryTimer().isActive());
        QCOMPARE(screen->retryTimer().interval(), 30);
        // Nothing asks for a reload after this; the running timer has to make the attempt that
        // succeeds.
        members_->fetchSettings.error.reset();
        QVERIFY(spinUntil([&] { return screen->tile(FundSettingsTile::dueDateSms)->toggle()->isEnabled(); }));
        QVERIFY(!screen->lastLoadError());
        // At least one failed and one good fetch. The exact number depends on how many retries ran
        // before the error was removed.
        QVERIFY(members_->fetchSettings.count() >= 2);
    }

    void retryEndsWithTheScreen() {
        members_->fetchSettings.error = ApiException(500, QStringLiteral("خطای سرور"));
        FundSettingsScreen* screen = open(makeFundPermissions(true), 30);
        // Waits until a retry is really pending, otherwise closing the screen would leave nothing
        // to cancel.
        QVERIFY(spinUntil([&] { return screen->retryTimer().isActive(); }));
        maybeCloseCurrentRoute(screen);
        KitWindow::settle();
        const int fetches = members_->fetchSettings.count();
        // Four times the 30 ms interval, so a timer that outlived the screen would have fetched
        // again and raised the count.
        QTest::qWait(120);
        QCOMPARE(members_->fetchSettings.count(), fetches);
    }

    void signOutEmptiesTheCache() {
        auto tokens = std::make_shared<MemoryTokenBackend>();
        auto store = std::make_shared<SecureSessionStore>(tokens, std::make_shared<RecordingCrashReporter>());
        auto logout = std::make_shared<Logout>(
            store, std::make_shared<UserLocalData>(std::make_shared<MemoryPreferences>()), nullptr);
        // Registered before the screen opens, so code that takes Logout from the container gets
        // the instance signed out below.
        DiContainer::instance().registerSingleton<Logout>([logout](DiContainer&) { return logout; });
        FundSettingsScreen* screen = open(makeFundPermissions(true));
        // The cache must hold an entry first, or finding it empty at the end would prove nothing.
        QVERIFY(spinUntil([&] { return MemberSettingsCache::instance().find(kSettingsFundId) != nullptr; }));
        (void)screen;
        runTask(store->saveJwt(makeJwt(R"({"jti":"abcdefghijk7"})")));
        QVERIFY(runTask(logout->logout()));
        QVERIFY(MemberSettingsCache::instance().isEmpty());
    }

    void autoEntryStoresTheDefaultFund() {
        FundSettingsScreen* screen = open(makeFundPermissions(true));
        QVERIFY(!screen->autoEntry());
        QTest::mouseClick(screen->tile(FundSettingsTile::autoEntry), Qt::LeftButton, {}, QPoint(40, 20));
        QVERIFY(spinUntil([&] { return screen->autoEntry(); }));
        QCOMPARE(funds_->defaultFund,
                 (std::optional<DefaultFund>(DefaultFund{kSettingsFundId, QStringLiteral("صندوق دوستان")})));
        // The same method also undoes the choice: called with no value while this fund is the
        // default, it clears the stored fund.
        runTask(screen->toggleAutoEntry(std::nullopt));
        QVERIFY(!funds_->defaultFund);
    }

    void leaving_data() {
        QTest::addColumn<int>("status"); // 0: success
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("message");
        QTest::newRow("left") << 0 << true << "";
        // A 404 closes the screen like a success, yet the server's text is still shown.
        QTest::newRow("404 counts as left") << 404 << true << "یافت نشد";
        QTest::newRow("500 stays in the dialog") << 500 << false << "خطای سرور";
    }
    void leaving() {
        QFETCH(int, status);
        QFETCH(bool, closes);
        QFETCH(QString, message);
        if (status)
            members_->leave.error = ApiException(status, status == 404 ? QStringLiteral("یافت نشد")
                                                                       : QStringLiteral("خطای سرور"));
        // The fund being left is also the default one, so the closing rows can check that leaving
        // clears that setting.
        funds_->defaultFund = DefaultFund{kSettingsFundId, QStringLiteral("صندوق دوستان")};
        FundSettingsScreen* screen = open(sections({}, {}));
        QTest::mouseClick(screen->tile(FundSettingsTile::leaveFund), Qt::LeftButton);
        KitWindow::settle();
        auto* dialog = topDialog<LeaveFundDialog>();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->leaveButton(), Qt::LeftButton);
        // The two endings need different waits: a closing row ends with the outcome, while the 500
        // row leaves the screen open and can be recognised by its message alone.
        QVERIFY(spinUntil([&] { return outcome_->isDone() || (!closes && kit_->messages()->current()); }));
        KitWindow::settle();
        QCOMPARE(members_->leave.calls, QList<qint64>{kSettingsFundId});
        QCOMPARE(outcome_->isDone(), closes);
        if (closes) {
            QCOMPARE(closedWith()->status, fundstatus::deleted);
            QVERIFY(!funds_->defaultFund);
        } else {
            // Comparing pointers shows that the original dialog stayed open, rather than being
            // closed and opened again.
            QCOMPARE(topDialog<LeaveFundDialog>(), dialog);
        }
        if (!message.isEmpty()) {
            QVERIFY(spinUntil([&] { return kit_->messages()->current().has_value(); }));
            QCOMPARE(kit_->messages()->current()->text, message);
        }
    }

    void deletingNeedsTheName() {
        funds_->remove.error = ApiException(400, QStringLiteral("نام صندوق درست نیست."));
        FundSettingsScreen* screen = open(makeFundPermissions(true));
        QTest::mouseClick(screen->tile(FundSettingsTile::deleteFund), Qt::LeftButton);
        KitWindow::settle();
        auto* dialog = topDialog<DeleteFundDialog>();
        QVERIFY(dialog);
        // Red only while it can delete: disabled it is drawn as every disabled button.
        const auto redPixels = [dialog] {
            const QImage shown = dialog->deleteButton()->grab().toImage();
            int red = 0;
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x) {
                    const QColor c = shown.pixelColor(x, y);
                    // Counts a pixel when red is above 200 and both green and blue are below 150:
                    // (220, 50, 50) adds 1, white adds 0. The whole && chain is evaluated before
                    // the ?:, so each pixel adds at most one.
                    red += c.red() > 200 && c.green() < 150 && c.blue() < 150 ? 1 : 0;
                }
            return red;
        };
        QVERIFY(!dialog->deleteButton()->isEnabled());
        QCOMPARE(redPixels(), 0);
        // Part of the name with a trailing space already enables the button. The refusal then
        // comes from the repository, not from the dialog.
        dialog->nameField()->setText(QStringLiteral("صندوق "));
        QVERIFY(dialog->deleteButton()->isEnabled());
        QVERIFY(redPixels() > 10);
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return kit_->messages()->current().has_value(); }));
        QCOMPARE(topDialog<DeleteFundDialog>(), dialog);
        QCOMPARE(funds_->remove.calls.last().second, QStringLiteral("صندوق ")); // untrimmed
        // The second attempt uses the same dialog, which shows that a refusal leaves it working.
        funds_->remove.error.reset();
        dialog->nameField()->setText(QStringLiteral("صندوق دوستان"));
        QTest::mouseClick(dialog->deleteButton(), Qt::LeftButton);
        QVERIFY(spinUntil([&] { return outcome_->isDone(); }));
        QCOMPARE(closedWith()->status, fundstatus::deleted);
    }

    // Each awaited action with the screen gone while it waits, then the wait ending well or badly: nothing
    // touches the deleted screen, nothing is shown or reported, and the program-wide cache still takes the
    // answer (a loaded copy is kept, a refused switch is put back).
    void lifetime_data() {
        // The helper also supplies the end and succeeds columns that lifetime() fetches, so each
        // wait is combined with how the screen goes and how the wait ends.
        addLifetimeRows<FundSettingsWaiting>(
            "waiting", {
                           {FundSettingsWaiting::memberSettings, "member settings"},
                           {FundSettingsWaiting::profileSwitch, "profile switch"},
                           {FundSettingsWaiting::smsSwitch, "sms switch"},
                           {FundSettingsWaiting::autoEntry, "auto entry"},
                           {FundSettingsWaiting::fundForm, "fund form"},
                           {FundSettingsWaiting::deferredDialog, "deferred dialog"},
                           {FundSettingsWaiting::leaveDialog, "leave dialog"},
                           {FundSettingsWaiting::leaveDialogNotFound, "leave dialog, 404"},
                           {FundSettingsWaiting::deleteDialog, "delete dialog"},
                           {FundSettingsWaiting::importPage, "import page"},
                       });
    }
    void lifetime() {
        QFETCH(FundSettingsWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        // Installed before the screen opens, so an exception reported at any point of the test is
        // caught by the empty-reports check near the end.
        auto reporter = std::make_shared<RecordingCrashReporter>();
        const auto installedReporter = installCrashReporter(reporter);
        members_->settings.memberProfileAccess = 1;
        members_->settings.s = QString();
        funds_->defaultFund = DefaultFund{kSettingsFundId, QStringLiteral("صندوق دوستان")};
        std::shared_ptr<Pending<bool>> call = std::make_shared<Pending<bool>>();
        switch (waiting) {
        case FundSettingsWaiting::memberSettings:
            members_->fetchSettings.hold = call;
            break;
        case FundSettingsWaiting::profileSwitch:
            funds_->setVariables.hold = call;
            break;
        case FundSettingsWaiting::smsSwitch:
            members_->setSettings.hold = call;
            break;
        case FundSettingsWaiting::autoEntry:
            funds_->setDefault.hold = call;
            break;
        default:
            // A null call marks the route cases; the later steps branch on it to choose what to
            // wait for and how to end the wait.
            call.reset(); // a route the screen opened
        }
        FundSettingsScreen* screen = open(makeFundPermissions(true));
        // The actions need loaded settings, and the switches are disabled until then. The
        // member-settings case must skip this, as its own held load would keep the condition
        // false.
        if (waiting != FundSettingsWaiting::memberSettings)
            QVERIFY(
                spinUntil([&] { return screen->tile(FundSettingsTile::dueDateSms)->toggle()->isEnabled(); }));
        switch (waiting) {
        case FundSettingsWaiting::memberSettings:
            break;
        case FundSettingsWaiting::profileSwitch:
            // The task is started under the screen and not awaited here, so the test can go on to
            // remove the screen while it is suspended.
            runGuarded(screen, screen->toggleMemberProfileAccess(), QStringLiteral("profile"));
            break;
        case FundSettingsWaiting::smsSwitch:
            runGuarded(screen, screen->toggleDueDateSms(), QStringLiteral("sms"));
            break;
        case FundSettingsWaiting::autoEntry:
            runGuarded(screen, screen->toggleAutoEntry(), QStringLiteral("autoEntry"));
            break;
        case FundSettingsWaiting::fundForm:
            runGuarded(screen, screen->openFundForm(), QStringLiteral("form"));
            break;
        case FundSettingsWaiting::deferredDialog:
            runGuarded(screen, screen->openDeferredDepositDialog(), QStringLiteral("deferred"));
            break;
        case FundSettingsWaiting::leaveDialog:
        case FundSettingsWaiting::leaveDialogNotFound:
            runGuarded(screen, screen->confirmLeaveFund(), QStringLiteral("leave"));
            break;
        case FundSettingsWaiting::deleteDialog:
            runGuarded(screen, screen->confirmDeleteFund(), QStringLiteral("delete"));
            break;
        case FundSettingsWaiting::importPage:
            runGuarded(screen, screen->openImport(), QStringLiteral("import"));
            break;
        }
        // The action must be suspended before the screen goes; ending the screen earlier would not
        // exercise the wait.
        if (call)
            QVERIFY(spinUntil([&] { return call->isAwaited(); }));
        else
            QVERIFY(spinUntil([&] { return kit_->topContent() != screen; }));
        QWidget* opened = call ? nullptr : kit_->topContent();
        // Ending the screen may also destroy the opened route. The QPointer then becomes null, and
        // the condition below stops before it uses the raw pointer.
        QPointer<QWidget> openedRoute = opened ? Route::of(opened) : nullptr;

        QVERIFY(endScreen(*kit_, screen, end));
        if (call) {
            if (succeeds)
                call->resolve(true);
            else
                call->reject(ApiException(500, QStringLiteral("خطای سرور")));
        } else if (openedRoute && Route::of(opened)->isMounted()) {
            // Left empty for the failing case, which closes the route without an answer.
            std::optional<std::any> result;
            if (succeeds) {
                // Each route gets the result type its opener expects. The leave and delete dialogs
                // share the default, an outcome without an error; the 404 case carries its error
                // inside a result that still counts as a removal.
                switch (waiting) {
                case FundSettingsWaiting::fundForm:
                    result = std::any(std::make_shared<Fund>());
                    break;
                case FundSettingsWaiting::deferredDialog:
                    result = std::any(DeferredDepositPreference::includeCurrentMonth);
                    break;
                case FundSettingsWaiting::leaveDialogNotFound:
                    result = std::any(FundRemovalOutcome{ApiException(404, QStringLiteral("یافت نشد"))});
                    break;
                case FundSettingsWaiting::importPage:
                    result = std::any(true);
                    break;
                default:
                    result = std::any(FundRemovalOutcome{});
                }
            }
            kit_->navigator->close(Route::of(opened), result);
        }
        // Lets the resumed work finish first; otherwise the checks that nothing was reported or
        // shown could pass too early.
        settleAfterWait();

        QVERIFY(reporter->reports.isEmpty());
        QVERIFY(!kit_->messages()->current());
        const MemberSettings* cached = MemberSettingsCache::instance().find(kSettingsFundId);
        switch (waiting) {
        case FundSettingsWaiting::memberSettings:
            // A load that succeeds after the screen has gone is still kept, while a failed one
            // must leave no entry.
            QCOMPARE(cached != nullptr, succeeds);
            break;
        case FundSettingsWaiting::profileSwitch:
            QVERIFY(cached);
            // Starts at 1 and is switched off: an accepted change leaves 0, a refused one goes
            // back to 1, although no screen is left to do it.
            QCOMPARE(cached->memberProfileAccess, std::optional<qint64>(succeeds ? 0 : 1));
            break;
        case FundSettingsWaiting::smsSwitch:
            QVERIFY(cached);
            QCOMPARE(cached->s, succeeds ? QStringLiteral("1") : QString());
            break;
        default:
            break;
        }
    }

    void backReturnsTheLastFormResult() {
        FundSettingsScreen* screen = open(makeFundPermissions(true));
        QTest::mouseClick(screen->tile(FundSettingsTile::fundDetails), Qt::LeftButton);
        KitWindow::settle();
        QWidget* form = kit_->topContent();
        QCOMPARE(form->objectName(), QStringLiteral("fundFormScreen"));
        auto saved = std::make_shared<Fund>();
        saved->name = QStringLiteral("نام تازه");
        // Closes the form as if it had saved. The settings screen has to remember this fund until
        // it is closed itself.
        kit_->navigator->close(Route::of(form), std::any(saved));
        KitWindow::settle();
        maybeCloseCurrentRoute(screen);
        KitWindow::settle();
        QVERIFY(outcome_->isDone());
        // Compares shared pointers, so the very object the form returned must come back, not a
        // copy with the same name.
        QCOMPARE(closedWith(), saved);
    }
};

// The moc include after it is needed because a class with Q_OBJECT is defined in this .cpp rather
// than in a header.
PELVORA_TEST(TestFundSettingsScreen)
#include "tst_fund_settings_screen.moc"
