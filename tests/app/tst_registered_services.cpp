// The services the screens look up, against the program's own registration: every lookup written in
// src/features names a type and a name that start-up registers, and the screens that failed on a mismatch
// work over the registered use cases.
#include "api/account/auth_use_cases.h"
#include "api/account/session_use_cases.h"
#include "api/account/user_use_cases.h"
#include "api/funds/bank_repository.h"
#include "api/funds/forget_cached_fund_list.h"
#include "api/funds/fund_account_use_cases.h"
#include "api/funds/fund_use_cases.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/ledger/income_expense_use_cases.h"
#include "api/ledger/transfer_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "api/loans/installment_form_data.h"
#include "api/loans/installments/installment_use_cases.h"
#include "api/loans/loan_use_cases.h"
#include "api/loans/turns/loan_turn_use_cases.h"
#include "api/members/member_repository.h"
#include "api/members/member_use_cases.h"
#include "api/requests/notification_use_cases.h"
#include "api/requests/push_streams.h"
#include "api/requests/recipient_repository.h"
#include "api/requests/request_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "app/startup/root_view.h"
#include "app_container_fixture.h"
#include "core/platform/update_checker.h"
#include "core/platform/url_opener.h"
#include "core/prefs/preferences.h"
#include "core/session/logout.h"
#include "features/account/account_screen_fixture.h"
#include "features/account/passcode/passcode_attempts.h"
#include "features/account/passcode/secret_line_edit.h"
#include "features/account/settings/settings_screen.h"
#include "features/account/two_step/password_check_dialog.h"
#include "features/account/two_step/password_dialog.h"
#include "features/account/user_home_screen_factory.h"
#include "features/funds/dashboard/member_report_entry.h"
#include "features/funds/fund_routes.h"
#include "features/funds/fund_settings/import_page_factory.h"
#include "features/funds/user_home/user_home_pages.h"
#include "features/ledger/accounts/fund_account_list_screen.h"
#include "features/lists/list_export_entry.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/temp_data_dir.h"
#include "support/servers/loopback_server.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/tiles/settings_tile.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <functional>
#include <map>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Whether the type is registered under the name, and its lookup as the screens make it.
struct Service {
    // The scan knows a type just by its text, while the container wants a template argument. These
    // two functions carry the type inside them, so a name read from the sources can be checked at
    // run time.
    std::function<bool(DiContainer&, const QString&)> registered;
    std::function<void(DiContainer&, const QString&)> resolve;
    bool builtWhenAbsent = false; // the screen builds its own when none is registered (tests register one)
};

// The result of the lookup is thrown away: it is made so that building the object happens at all,
// and an exception from it reaches the test.
template <typename T> Service service() {
    return {[](DiContainer& c, const QString& name) { return c.isRegistered<T>(name); },
            [](DiContainer& c, const QString& name) { (void)c.getOptional<T>(name); }};
}

// The same lookup, with a missing registration allowed. When the type is registered after all, the
// test still resolves it.
template <typename T> Service overridable() {
    Service s = service<T>();
    s.builtWhenAbsent = true;
    return s;
}

// The key is the type's name as spelled here, by `#T`, and must equal the text between the angle
// brackets in the screens' code. One spelling gives both key and template argument, so the two
// cannot drift apart.
#define SERVICE(T)                                                                                           \
    { QStringLiteral(#T), service<T>() }
// For a type whose screen makes its own object when the container has none; PasscodeAttempts is
// the one entry that uses it.
#define OVERRIDABLE(T)                                                                                       \
    { QStringLiteral(#T), overridable<T>() }

// Every type a screen looks up in the container.
const std::map<QString, Service>& services() {
    // Built on the first call and shared by the rows after it. A type newly looked up under
    // src/features needs a line here and its header among the includes, or its row fails as
    // missing from services(). Should a type be listed twice, std::map keeps the first entry.
    static const std::map<QString, Service> all{
        SERVICE(AcceptInvitationUseCase),
        SERVICE(AccountsReportEntry),
        SERVICE(AddRecoveryEmailUseCase),
        SERVICE(ApproveJoinRequestUseCase),
        SERVICE(BankRepository),
        SERVICE(ChangePasswordUseCase),
        SERVICE(CheckPasswordUseCase),
        SERVICE(ConfirmRecoveryEmailUseCase),
        SERVICE(CreateJoinInvitationUseCase),
        SERVICE(DeclineInvitationUseCase),
        SERVICE(DeleteDepositUseCase),
        SERVICE(DeleteFundAccountUseCase),
        SERVICE(DeleteFundLogoUseCase),
        SERVICE(DeleteNotificationUseCase),
        SERVICE(DeleteFundUseCase),
        SERVICE(DeleteIncomeExpenseUseCase),
        SERVICE(DeleteInstallmentUseCase),
        SERVICE(DeleteLoanTurnUseCase),
        SERVICE(DeleteLoanUseCase),
        SERVICE(DeleteMemberAvatarUseCase),
        SERVICE(DeleteMemberUseCase),
        SERVICE(DeleteRequestUseCase),
        SERVICE(DeleteTransferUseCase),
        SERVICE(EndUserSessionUseCase),
        SERVICE(FetchDepositPageUseCase),
        SERVICE(FetchIncomeExpensePageUseCase),
        SERVICE(FetchInstallmentPageUseCase),
        SERVICE(FetchLoanTurnPageUseCase),
        SERVICE(FetchLoanPageUseCase),
        SERVICE(DeleteReceivedNotificationUseCase),
        SERVICE(FetchInboxPageUseCase),
        SERVICE(FetchMemberLoanPageUseCase),
        SERVICE(FetchMemberPageUseCase),
        SERVICE(FetchMyFundsUseCase),
        SERVICE(FetchMyJoinRequestsUseCase),
        SERVICE(FetchNotificationPageUseCase),
        SERVICE(FetchProfileUseCase),
        SERVICE(FetchTransferPageUseCase),
        SERVICE(FetchRequestPageUseCase),
        SERVICE(FindFundByIdentifierUseCase),
        SERVICE(ForgetCachedFundListUseCase),
        SERVICE(FundRoutes),
        SERVICE(GetCurrencyUseCase),
        SERVICE(GetDefaultFundUseCase),
        SERVICE(GetDeferredDepositPreferenceUseCase),
        SERVICE(GetDepositColumnsUseCase),
        SERVICE(GetDepositSortUseCase),
        SERVICE(GetNotificationSortUseCase),
        SERVICE(GetNotificationStatisticsUseCase),
        SERVICE(GetDepositStatisticsUseCase),
        SERVICE(GetDepositUseCase),
        SERVICE(GetFundAccountStatisticsUseCase),
        SERVICE(GetFundAccountUseCase),
        SERVICE(GetFundUseCase),
        SERVICE(GetIncomeExpenseColumnsUseCase),
        SERVICE(GetIncomeExpenseSortUseCase),
        SERVICE(GetIncomeExpenseStatisticsUseCase),
        SERVICE(GetIncomeExpenseUseCase),
        SERVICE(GetInstallmentColumnsUseCase),
        SERVICE(GetInstallmentFormDataUseCase),
        SERVICE(GetInstallmentSortUseCase),
        SERVICE(GetInstallmentStatisticsUseCase),
        SERVICE(GetLoanTurnColumnsUseCase),
        SERVICE(GetLoanTurnStatisticsUseCase),
        SERVICE(GetLoanTurnUseCase),
        SERVICE(GetLoanColumnsUseCase),
        SERVICE(GetLoanSortUseCase),
        SERVICE(GetLoanStatisticsUseCase),
        SERVICE(GetLoanUseCase),
        SERVICE(GetLocalSettingsUseCase),
        SERVICE(GetMemberColumnsUseCase),
        SERVICE(GetMemberDetailsUseCase),
        SERVICE(GetMemberListStatisticsUseCase),
        SERVICE(GetMemberSettingsUseCase),
        SERVICE(GetMemberSortUseCase),
        SERVICE(GetNextMembershipNumberUseCase),
        SERVICE(GetPasscodeHintUseCase),
        SERVICE(GetTransferColumnsUseCase),
        SERVICE(GetTransferSortUseCase),
        SERVICE(GetTransferStatisticsUseCase),
        SERVICE(GetTransferUseCase),
        SERVICE(GetRequestSortUseCase),
        SERVICE(GetRequestStatisticsUseCase),
        SERVICE(GetUserSessionsUseCase),
        SERVICE(GetUserSettingsUseCase),
        SERVICE(GetWithdrawnMemberColumnsUseCase),
        SERVICE(GetWithdrawnMemberSortUseCase),
        SERVICE(ImportPageFactory),
        SERVICE(LeaveFundUseCase),
        SERVICE(ListExporters),
        SERVICE(LoanTurnRepository),
        SERVICE(LoanRepository),
        SERVICE(LoginScreenFactory),
        SERVICE(LoginUseCase),
        SERVICE(Logout),
        SERVICE(MemberPdfReportFactory),
        SERVICE(MemberReportSharer),
        SERVICE(MemberRepository),
        OVERRIDABLE(PasscodeAttempts),
        SERVICE(PayInstallmentUseCase),
        SERVICE(NotificationRepository),
        SERVICE(Preferences),
        SERVICE(PushNotificationStream),
        SERVICE(RecipientRepository),
        SERVICE(RejectJoinRequestUseCase),
        SERVICE(RemovePasswordWithCodeUseCase),
        SERVICE(RemoveRecoveryEmailUseCase),
        SERVICE(RequestRepository),
        SERVICE(RequestToJoinFundUseCase),
        SERVICE(SaveDepositUseCase),
        SERVICE(SaveCheckedFundAccountsUseCase),
        SERVICE(SaveFundAccountUseCase),
        SERVICE(SaveFundUseCase),
        SERVICE(SaveIncomeExpenseUseCase),
        SERVICE(SaveInstallmentUseCase),
        SERVICE(SaveLoanTurnUseCase),
        SERVICE(SaveLoanUseCase),
        SERVICE(SaveMemberUseCase),
        SERVICE(SaveTransferUseCase),
        SERVICE(SendEmailLoginCodeUseCase),
        SERVICE(SendPasswordRecoveryCodeUseCase),
        SERVICE(SendSmsLoginCodeUseCase),
        SERVICE(SessionCheckUseCase),
        SERVICE(SetCurrencyUseCase),
        SERVICE(SetDefaultFundUseCase),
        SERVICE(SetDeferredDepositPreferenceUseCase),
        SERVICE(SetDepositColumnsUseCase),
        SERVICE(SetDepositSortUseCase),
        SERVICE(SetNotificationSortUseCase),
        SERVICE(SetFundVariablesUseCase),
        SERVICE(SetIncomeExpenseColumnsUseCase),
        SERVICE(SetIncomeExpenseSortUseCase),
        SERVICE(SetInstallmentColumnsUseCase),
        SERVICE(SetInstallmentSortUseCase),
        SERVICE(SetInviteSettingUseCase),
        SERVICE(SetLoanTurnColumnsUseCase),
        SERVICE(SetLoanColumnsUseCase),
        SERVICE(SetLoanSortUseCase),
        SERVICE(SetMemberColumnsUseCase),
        SERVICE(SetMemberSettingsUseCase),
        SERVICE(SetMemberSortUseCase),
        SERVICE(SetMemberWithdrawalUseCase),
        SERVICE(SetRequestSortUseCase),
        SERVICE(SetSaveSortUseCase),
        SERVICE(SetTransferColumnsUseCase),
        SERVICE(SetTransferSortUseCase),
        SERVICE(SetWithdrawnMemberColumnsUseCase),
        SERVICE(SetWithdrawnMemberSortUseCase),
        SERVICE(SettingsTabFactory),
        SERVICE(SettleLoanUseCase),
        SERVICE(SignOutSessionUseCase),
        SERVICE(StorePasscodeUseCase),
        SERVICE(UpdateChecker),
        SERVICE(UpdateLoanTurnStatusUseCase),
        SERVICE(UpdateMemberProfileUseCase),
        SERVICE(UpdateProfileUseCase),
        SERVICE(UploadFundLogoUseCase),
        SERVICE(UploadMemberAvatarUseCase),
        SERVICE(UrlOpener),
        SERVICE(UserHomeScreenFactory),
        SERVICE(VerifyPasscodeUseCase),
        SERVICE(WatchFundClaimsUseCase),
    };
    return all;
}

// One lookup written in the screens' code.
struct Lookup {
    QString where; // file:line
    QString type;
    QString name;
    bool nameRead = true; // false when the name is not a literal
};

// The lookups in the screens' sources: c.get<T>(), tryGet, getOptional and the settings screen's
// useCase<T>(), with the name they pass. A template's own parameter (`get<UseCase>()` inside `useCase`) is no
// lookup.
QList<Lookup> lookupsInFeatures() {
    // The source tree itself is read when the test runs, found relative to the test data folder,
    // so the test needs the sources in place and not just the built program.
    const QString root = QStringLiteral(PELVORA_TEST_DATA_DIR "/../../src/features");
    // The first group takes the type, a plain name without `::` or nested angle brackets. The
    // second takes the argument and allows one level of inner parentheses:
    // `c.get<Preferences>(QStringLiteral("a"))` gives `Preferences` and `QStringLiteral("a")`. The
    // pattern runs over raw text, so a lookup written inside a comment is taken as well.
    static const QRegularExpression call(QStringLiteral(
        "(?:(?:\\.|->)(?:get|tryGet|getOptional)|\\buseCase)<(\\w+)>\\(((?:[^()]|\\([^()]*\\))*)\\)"));
    // Finds templates with a single `typename` parameter; other forms, such as `class T` or
    // several parameters, do not match.
    static const QRegularExpression parameter(QStringLiteral("template\\s*<\\s*typename\\s+(\\w+)\\s*>"));
    // Anchored at both ends, so the whole argument has to be one QStringLiteral. A concatenation
    // or a variable does not match.
    static const QRegularExpression literal(QStringLiteral("^\\s*QStringLiteral\\(\"([^\"]*)\"\\)\\s*$"));
    QList<Lookup> found;
    // QDirIterator promises no sorting, so the order of the lookups, and of the test rows made
    // from them, may differ between machines.
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        // Gathered for one file at a time, before its lookups are matched. A name used as a
        // template parameter anywhere in the file is skipped throughout that file, so a parameter
        // should not share its name with a registered type.
        QStringList parameters;
        for (const QRegularExpressionMatch& m : parameter.globalMatch(text))
            parameters << m.captured(1);
        for (const QRegularExpressionMatch& m : call.globalMatch(text)) {
            if (parameters.contains(m.captured(1)))
                continue;
            Lookup lookup;
            lookup.where = QStringLiteral("%1:%2")
                               .arg(QDir(root).relativeFilePath(path))
                               .arg(text.left(m.capturedStart()).count(QLatin1Char('\n')) + 1);
            lookup.type = m.captured(1);
            const QString argument = m.captured(2).trimmed();
            // An empty argument, as in `c.get<Logout>()`, leaves the name empty and nameRead true,
            // which means the registration without a name. With an argument such as a variable the
            // literal does not match: nameRead turns false, and the test fails that row instead of
            // checking a wrong name.
            if (!argument.isEmpty()) {
                const QRegularExpressionMatch named = literal.match(argument);
                lookup.nameRead = named.hasMatch();
                lookup.name = named.captured(1);
            }
            found << lookup;
        }
    }
    // Repeated lookups of one type stay in the list, one entry for each place in the code, so a
    // failure points at the file and line that made it.
    return found;
}

// The settings page the two-step flow runs from; the real registration behind it, over scripted account
// calls.
struct RegisteredSettings {
    // The steps have an order. The real registration runs first, then the user repository is
    // swapped for the fake, then the window is made, and no screen is opened until the constructor
    // is done. Swapping before registerDependencies() would leave the real registration to come
    // after the fake.
    RegisteredSettings(const QString& dataDir) : root(app.container(), dataDir) {
        DiContainer& c = app.container();
        root.registerDependencies();
        c.remove<UserRepository>();
        // The lambda holds its own shared_ptr to the same fake. The container's use cases and the
        // test thus see one object, and what is set on `users` below, after the registration,
        // still reaches the screens.
        c.registerSingleton<UserRepository>([users = users](DiContainer&) { return users; });
        // The window brings its own sign-in page.
        c.remove<LoginScreenFactory>();
        window = std::make_unique<KitWindow>();
        // An account that already has a password, which sends the two-step tile down the path that
        // asks for it first. The hint and the e-mail fill in the rest of such an account.
        users->user.id = 7;
        users->user.email = QStringLiteral("demo@example.com");
        users->user.hasPassword = true;
        users->user.passwordHint = QStringLiteral("نام گربه");
        users->user.settings = UserSettings{false};
    }
    // The window goes first, so its screens are gone before the root is disposed. disposeRoot() is
    // a task and is run to its end here, while `root` and `app` are still alive.
    ~RegisteredSettings() {
        window.reset();
        runTask(root.disposeRoot());
    }
    // The content on top may be the wanted widget itself or merely hold it, so both are tried.
    // Null comes back when nothing is open or the content has no such widget, which lets callers
    // poll it in spinUntil until the dialog appears.
    template <typename T> T* top() const {
        QWidget* content = window->topContent();
        if (!content)
            return nullptr;
        if (auto* direct = qobject_cast<T*>(content))
            return direct;
        return content->findChild<T*>();
    }

    // The order of these members matters: `root` is constructed from app's container, so `app` has
    // to come before it. Destruction runs the other way, and `root` is gone before the container
    // it was given.
    AppContainer app;
    RootAppState root;
    std::shared_ptr<FakeUserRepository> users = std::make_shared<FakeUserRepository>();
    std::unique_ptr<KitWindow> window;
};

} // namespace

// Two kinds of check share this class. The scan turns the lookups found in the sources into rows,
// each tried against a fresh registration, and the two-step cases drive a real settings screen
// over that registration with a fake account behind it.
class TestRegisteredServices : public QObject {
    Q_OBJECT

private slots:
    // One host serves all the cases, and its data folder is handed to each root they build.
    void initTestCase() { host_ = std::make_unique<LoopbackApiHost>(); }
    void cleanupTestCase() { host_.reset(); }

    // The source scan finds the lookups at all (a moved folder would pass every row below by having none).
    void scanFindsTheLookups() {
        // The bound is a floor and not the exact number, so adding or removing a few lookups does
        // not touch this case.
        const QList<Lookup> lookups = lookupsInFeatures();
        QVERIFY2(lookups.size() > 40, qPrintable(QString::number(lookups.size())));
    }

    // The row's name is the place and the type, such as `some/file.cpp:12 Logout`, so a failing
    // row already tells where to look.
    void everyLookupIsRegistered_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("nameRead");
        for (const Lookup& lookup : lookupsInFeatures())
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(lookup.where, lookup.type)))
                << lookup.type << lookup.name << lookup.nameRead;
    }
    // Fails for one of four reasons, tried in this order: the name is not a literal, the type has
    // no entry in services(), the type is not registered under that name, or building it throws.
    void everyLookupIsRegistered() {
        QFETCH(QString, type);
        QFETCH(QString, name);
        QFETCH(bool, nameRead);
        // Comes first because the name is empty when it could not be read. Going on would check
        // the registration without a name and could pass for the wrong reason.
        QVERIFY2(nameRead, "the lookup's name is not a QStringLiteral");
        const auto it = services().find(type);
        QVERIFY2(it != services().end(), qPrintable(type + QStringLiteral(" is missing from services()")));
        // Each row makes a container and a root of its own, so an object built for one row is not
        // handed to the next through them.
        AppContainer app;
        RootAppState root(app.container(), host_->dataDir.path());
        root.registerDependencies();
        // An overridable type passes here even when absent; the others must be registered under
        // exactly this name. Being registered for the same type under another name is not enough.
        QVERIFY2(it->second.builtWhenAbsent || it->second.registered(app.container(), name),
                 qPrintable(QStringLiteral("%1 is not registered under the name \"%2\"").arg(type, name)));
        // A registration can exist and still fail when its object is built, for example because
        // something it needs is missing. The lookup is therefore really made, and the exception's
        // text becomes the failure message. An absent overridable type is skipped, as there is
        // nothing to build.
        try {
            if (it->second.registered(app.container(), name))
                it->second.resolve(app.container(), name);
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        // Waits for the root's clean-up to finish before `root` and then `app` go out of scope.
        runTask(root.disposeRoot());
    }

    // With a password the two-step tile asks for it, then offers to change or remove it; the recovery code
    // removes it too.
    void twoStepTileWithAPassword_data() {
        // `way` picks the branch taken through the dialogs, and `calls` is the complete record the
        // fake repository should hold at the end.
        QTest::addColumn<QString>("way");
        QTest::addColumn<QStringList>("calls");
        // The last argument is the reminder typed into the password dialog below. Removing goes
        // through the same changePassword call, with `none` in the places of the new password and
        // the reminder, while the recovery code has a call of its own.
        QTest::newRow("change") << "change" << QStringList{QStringLiteral("changePassword(*,*,کتاب)")};
        QTest::newRow("remove") << "remove" << QStringList{QStringLiteral("changePassword(*,none,none)")};
        QTest::newRow("recovery code")
            << "recovery" << QStringList{QStringLiteral("removePasswordWithCode(123456)")};
    }
    // Opens the settings, clicks the two-step tile and meets the password check. From there the
    // recovery way types a code, and the two others type the password and choose from the menu
    // that follows. The branches meet again at the comparison of the recorded calls.
    void twoStepTileWithAPassword() {
        QFETCH(QString, way);
        QFETCH(QStringList, calls);
        RegisteredSettings f(host_->dataDir.path());
        auto* screen = new SettingsScreen(20);
        f.window->navigator->pushRoute(screen);
        SettingsTile* tile = screen->tile(SettingsScreen::TileId::twoStep);
        // clicked() is emitted by hand below, which does not ask whether the tile is enabled, so
        // the test itself has to wait until it is.
        QVERIFY(spinUntil([&] { return tile->isEnabled(); }));
        emit tile->clicked();
        QVERIFY(spinUntil([&] { return f.top<PasswordCheckDialog>() != nullptr; }));
        auto* check = f.top<PasswordCheckDialog>();
        if (way == QLatin1String("recovery")) {
            QTest::mouseClick(check->recoveryButton(), Qt::LeftButton);
            // Both conditions are needed: the form must have changed to the recovery one, and the
            // button must have finished its work, before the code is typed.
            QVERIFY(spinUntil([&] { return check->inRecoveryForm() && !check->recoveryButton()->isBusy(); }));
            // On a Qt line edit, setText() emits textChanged but not textEdited, which is kept for
            // the user's own typing. The signal is therefore emitted by hand, with the same text,
            // for whatever listens to it.
            check->recoveryCodeEdit()->setText(QStringLiteral("123456"));
            emit check->recoveryCodeEdit()->textEdited(QStringLiteral("123456"));
            QTest::mouseClick(check->confirmButton(), Qt::LeftButton);
            // After the code is accepted the menu opens for an account without a password: its
            // first row offers to set one, where the other branch finds change and remove.
            QVERIFY(spinUntil([&] { return f.top<MenuDialog>() != nullptr; }));
            QCOMPARE(f.top<MenuDialog>()->row(0)->text(), QStringLiteral("تعیین رمز عبور"));
        } else {
            check->passwordEdit()->setText(QStringLiteral("secret"));
            // The password is confirmed with the Return key here, while the recovery way clicks
            // the confirm button, so both ways of confirming the check are used.
            QTest::keyClick(check->passwordEdit(), Qt::Key_Return);
            QVERIFY(spinUntil([&] { return f.top<MenuDialog>() != nullptr; }));
            auto* menu = f.top<MenuDialog>();
            QCOMPARE(menu->row(0)->text(), QStringLiteral("تغییر رمز عبور"));
            QCOMPARE(menu->row(1)->text(), QStringLiteral("حذف رمز عبور"));
            if (way == QLatin1String("change")) {
                // Row 0 is the change entry, as compared just above. The dialog it opens is
                // fetched after settle(), once the pending events have been handled.
                menu->activate(0);
                KitWindow::settle();
                auto* password = f.top<PasswordDialog>();
                QVERIFY(password);
                // The new password and its repeat are given the same text. The reminder is the
                // text expected as the last argument of the recorded call.
                password->passwordEdit()->setText(QStringLiteral("new-secret"));
                password->repeatEdit()->setText(QStringLiteral("new-secret"));
                password->reminderEdit()->setText(QStringLiteral("کتاب"));
                QTest::mouseClick(password->confirmButton(), Qt::LeftButton);
            } else {
                // Row 1 removes the password, but not at once: the content that opens has its own
                // button to confirm it, found by its object name.
                menu->activate(1);
                KitWindow::settle();
                QTest::mouseClick(
                    f.window->topContent()->findChild<AsyncTextButton*>(QStringLiteral("removeButton")),
                    Qt::LeftButton);
            }
            // Waits for the number of calls alone, so that a wrong call fails in the comparison
            // below with both lists printed, and not as a timeout. The recovery way has already
            // waited for its menu instead.
            QVERIFY(spinUntil([&] { return f.users->calls.size() == calls.size(); }));
        }
        // The whole list is compared, so a further call recorded by then fails the case as well as
        // a wrong one.
        QCOMPARE(f.users->calls, calls);
        // No message may be on show at the end: the flow has to finish without reporting anything
        // to the user.
        QVERIFY(!f.window->messages()->current());
    }

private:
    // Lives from initTestCase() to cleanupTestCase(), so it outlasts the roots and fixtures, which
    // are locals of the single cases and use its data folder.
    std::unique_ptr<LoopbackApiHost> host_;
};

PELVORA_TEST(TestRegisteredServices)
#include "tst_registered_services.moc"
