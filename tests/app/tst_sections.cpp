// Every section of the fund through its entry, as the fund home shell builds it. Each `DrawerMenuItem` has
// exactly one entry, with a title, a line in the drawer and, for a list that exports, its exporter among the
// ones the app registers. Each entry's page, opened over the registered use cases (the repositories faked)
// at every access level, shows its add button and its rows' actions as the level allows, counts its rows in
// its statistics, hands its export to its own exporter (or offers none), opens its own search dialog and may
// be left at once; gone while it loads, nothing touches it afterwards.
#include "app/feature_modules/feature_modules.h"
#include "app/startup/root_view.h"
#include "app_container_fixture.h"
#include "core/net/api_exception.h"
#include "features/funds/shell/fund_drawer.h"
#include "features/funds/shell/section_entries.h"
#include "features/lists/fund_list_screen.h"
#include "features/lists/list_export_entry.h"
#include "model/loans/loan_words.h"
#include "model/requests/request_words.h"
#include "support/fakes/fake_deposit_repository.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/fake_fund_repository.h"
#include "support/fakes/fake_income_expense_repository.h"
#include "support/fakes/fake_installment_repository.h"
#include "support/fakes/fake_loan_repository.h"
#include "support/fakes/fake_loan_turn_repository.h"
#include "support/fakes/fake_member_repository.h"
#include "support/fakes/fake_notification_repository.h"
#include "support/fakes/fake_recipient_repository.h"
#include "support/fakes/fake_request_repository.h"
#include "support/fakes/fake_transfer_repository.h"
#include "support/fakes/recording_list_exporters.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/pending.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/screen_metatypes.h"
#include "support/harness/spin_until.h"
#include "support/harness/temp_data_dir.h"
#include "support/servers/loopback_server.h"
#include "ui_kit/dialogs/search_dialog.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/chrome/list_app_bar.h"
#include "ui_kit/lists/paged_list.h"

#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QtTest>

#include <map>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Every value of DrawerMenuItem: those with a name (a value without one is a compiler warning).
QList<DrawerMenuItem> everyDrawerMenuItem() {
    QList<DrawerMenuItem> items;
    for (int i = 0; !drawerMenuItemText(DrawerMenuItem(i)).isEmpty(); ++i)
        items << DrawerMenuItem(i);
    return items;
}

// The repository of `Interface` replaced in the container by a fake.
template <class Interface, class Fake> std::shared_ptr<Fake> fakeIn(DiContainer& c) {
    auto fake = std::make_shared<Fake>();
    c.remove<Interface>();
    c.registerSingleton<Interface>([fake](DiContainer&) { return fake; });
    return fake;
}

constexpr qint64 sectionUserId = 7;
const JalaliDate sectionDay(1403, 2, 10, ClockTime{10, 0, 0});

// The fakes behind every section, each holding three rows of 100, 200 and 300.
struct SectionFakes {
    std::shared_ptr<FakeMemberRepository> members;
    std::shared_ptr<FakeDepositRepository> deposits;
    std::shared_ptr<FakeIncomeExpenseRepository> incomeExpenses;
    std::shared_ptr<FakeTransferRepository> transfers;
    std::shared_ptr<FakeLoanRepository> loans;
    std::shared_ptr<FakeInstallmentRepository> installments;
    std::shared_ptr<FakeLoanTurnRepository> loanTurns;
    std::shared_ptr<FakeRequestRepository> requests;
    std::shared_ptr<FakeNotificationRepository> notifications;

    explicit SectionFakes(DiContainer& c)
        : members(fakeIn<MemberRepository, FakeMemberRepository>(c)),
          deposits(fakeIn<DepositRepository, FakeDepositRepository>(c)),
          incomeExpenses(fakeIn<IncomeExpenseRepository, FakeIncomeExpenseRepository>(c)),
          transfers(fakeIn<TransferRepository, FakeTransferRepository>(c)),
          loans(fakeIn<LoanRepository, FakeLoanRepository>(c)),
          installments(fakeIn<InstallmentRepository, FakeInstallmentRepository>(c)),
          loanTurns(fakeIn<LoanTurnRepository, FakeLoanTurnRepository>(c)),
          requests(fakeIn<RequestRepository, FakeRequestRepository>(c)),
          notifications(fakeIn<NotificationRepository, FakeNotificationRepository>(c)) {
        fakeIn<FundAccountRepository, FakeFundAccountRepository>(c)->funds[kFundId] = {
            FundAccountRef(1, QStringLiteral("صندوق"))};
        fakeIn<FundRepository, FakeFundRepository>(c);
        fakeIn<RecipientRepository, FakeRecipientRepository>(c);
        for (qint64 id = 1; id <= 3; ++id) {
            const qint64 amount = 100 * id;
            MemberListItem member;
            member.id = id;
            member.fundID = kFundId;
            member.membershipNumber = 100 + id;
            member.membershipDate = JalaliDate(1400, 1, 1);
            member.profile = MemberProfile{};
            member.profile->firstName = QStringLiteral("مریم");
            member.profile->lastName = QStringLiteral("کاظمی %1").arg(id);
            member.statistics = MemberRowStatistics{amount, std::nullopt, 0, 0};
            MemberListItem withdrawn = member;
            withdrawn.id = 10 + id;
            withdrawn.withdrawalDate = JalaliDate(1402, 1, 1);
            members->members << member << withdrawn;

            DepositListItem deposit;
            deposit.id = id;
            deposit.memberID = id;
            deposit.amount = amount;
            deposit.paymentDate = sectionDay;
            MemberRef depositor;
            depositor.membershipNumber = 100 + id;
            depositor.profile = PersonName{QStringLiteral("رضا"), QStringLiteral("نوری")};
            deposit.member = depositor;
            deposits->deposits << deposit;

            IncomeExpenseListItem entry;
            entry.id = id;
            entry.amount = amount;
            entry.date = sectionDay;
            entry.fundAccount = FundAccountRef(1, QStringLiteral("صندوق"));
            entry.title = QStringLiteral("ردیف %1").arg(id);
            incomeExpenses->entries << entry;

            TransferListItem transfer;
            transfer.id = id;
            transfer.amount = amount;
            transfer.date = sectionDay;
            transfer.fundAccountFrom = FundAccountRef(1, QStringLiteral("صندوق"));
            transfer.fundAccountTo = FundAccountRef(2, QStringLiteral("ملت"));
            transfer.fundAccountFromID = 1;
            transfer.fundAccountToID = 2;
            transfers->transfers << transfer;

            LoanListItem loan;
            loan.id = id;
            loan.memberID = id;
            loan.type = loanwords::ordinary;
            loan.amount = amount;
            loan.balance = amount;
            loan.installmentCount = 1;
            loan.lendingDate = sectionDay;
            loan.member.membershipNumber = 100 + id;
            loan.member.profile = PersonName{QStringLiteral("رضا"), QStringLiteral("نوری")};
            loans->loans << loan;

            InstallmentListItem installment;
            installment.id = id;
            installment.loanID = 70;
            installment.amount = amount;
            installment.number = int(id);
            installment.dueDate = JalaliDate(1402, 12, int(id));
            installment.loan->memberID = 5;
            installment.loan->installmentCount = 3;
            installment.loan->member.membershipNumber = 12;
            installment.loan->member.profile = PersonName{QStringLiteral("علی"), QStringLiteral("رحیمی")};
            installments->installments << installment;

            LoanTurnListItem turn;
            turn.id = id;
            turn.memberID = id;
            turn.status = QStringLiteral("در انتظار");
            turn.date = JalaliDate(1403, 2, int(id));
            turn.dateOrder = LoanTurn::dayOrder;
            turn.member.membershipNumber = 100 + id;
            turn.member.profile = PersonName{QStringLiteral("مریم"), QStringLiteral("صالحی")};
            loanTurns->turns << turn;

            FundRequestItem request;
            request.id = id;
            request.type = requesttype::deposit;
            request.status = requeststatus::pending;
            request.createdBy = sectionUserId; // the member's own: its menu at every level
            request.createdAt = sectionDay;
            request.creator = UserName{QStringLiteral("رضا"), QStringLiteral("نوری")};
            DepositRequestContent content;
            content.members = {{11, 3, QStringLiteral("علی"), QStringLiteral("کریمی")}};
            content.amount = amount;
            request.depositContent = content;
            requests->requests << request;

            auto notification = std::make_shared<NotificationListItem>();
            notification->id = id;
            notification->title = QStringLiteral("اطلاعیه %1").arg(id);
            notification->content = QStringLiteral("متن");
            notification->priority = QStringLiteral("متوسط");
            notification->createdAt = sectionDay;
            notifications->rows << notification;
        }
    }

    // The waits of a section's pages and of its statistics (none for the dashboard).
    std::pair<std::shared_ptr<Pending<bool>>*, std::shared_ptr<Pending<bool>>*> holds(DrawerMenuItem item) {
        const auto of = [](auto& fake) {
            return std::pair{&fake->fetchPage.hold, &fake->fetchStatistics.hold};
        };
        switch (item) { // no default: a new section without its fake is a warning
        case DrawerMenuItem::dashboard:
            break;
        case DrawerMenuItem::members:
        case DrawerMenuItem::withdrawnMembers:
            return of(members);
        case DrawerMenuItem::deposits:
            return of(deposits);
        case DrawerMenuItem::loanTurns:
            return of(loanTurns);
        case DrawerMenuItem::loans:
            return of(loans);
        case DrawerMenuItem::installments:
            return of(installments);
        case DrawerMenuItem::incomeExpenses:
            return of(incomeExpenses);
        case DrawerMenuItem::transfers:
            return of(transfers);
        case DrawerMenuItem::requests:
            return of(requests);
        case DrawerMenuItem::notifications:
            return of(notifications);
        }
        return {nullptr, nullptr};
    }
};

// The container as start-up fills it, the sections' repositories faked and the exporters recording; the
// window is made first, since it clears the container when it goes.
struct SectionWorld {
    explicit SectionWorld(const QString& dataDir) : root(app.container(), dataDir) {
        kit.window->resize(1280, 800);
        root.registerDependencies();
        DiContainer& c = app.container();
        c.remove<ListExporters>();
        c.registerSingleton<ListExporters>([this](DiContainer&) { return recorded.exporters(); });
    }
    ~SectionWorld() {
        kit.navigator->replaceAll(new QWidget);
        settleAfterWait();
        fakes.members->drain();
    }
    SectionWorld(const SectionWorld&) = delete;
    SectionWorld& operator=(const SectionWorld&) = delete;

    // The section's page as the shell builds it, shown.
    QWidget* open(DrawerMenuItem section, AccessLevel level) {
        const SectionEntry* entry = findSectionEntry(section);
        FundPermissions levels;
        if (entry)
            levels.*entry->access = level;
        SectionPageRequest request;
        request.section = section;
        request.claim = TokenFundClaim{kFundId, QString(), 1, makeFundPermissions(false, levels)};
        request.fund = std::make_shared<MyFund>();
        request.fund->name = QStringLiteral("صندوق خانواده");
        request.userId = sectionUserId;
        QWidget* page = buildSectionPage(request);
        if (page)
            kit.navigator->pushRoute(page);
        return page;
    }

    KitWindow kit;
    AppContainer app;
    RootAppState root;
    SectionFakes fakes{app.container()};
    RecordingListExporters recorded;
};

// What a section's page shows at one access level.
struct SectionView {
    bool addButton = false;
    bool rowActions = false;
    std::optional<qint64> count;      // the statistics' count, none for figures that count no rows
    std::optional<qint64> firstTotal; // the statistics' first figure, none for a list without one
    bool known = true;                // false: the section has no line in the table
};

// The exporters holding only the calls that were made, for an entry's exportIn to tell whose they were.
std::shared_ptr<ListExporters> calledExporters(RecordingListExporters& recorded) {
    auto called = std::make_shared<ListExporters>();
    const auto keep = [](auto& calls, auto& slot) {
        if (!calls.calls.isEmpty())
            slot = calls.recorder();
    };
    keep(recorded.members, called->members);
    keep(recorded.withdrawnMembers, called->withdrawnMembers);
    keep(recorded.deposits, called->deposits);
    keep(recorded.incomeExpenses, called->incomeExpenses);
    keep(recorded.transfers, called->transfers);
    keep(recorded.loans, called->loans);
    keep(recorded.installments, called->installments);
    keep(recorded.loanTurns, called->loanTurns);
    return called;
}

int recordedExportCount(const RecordingListExporters& r) {
    return int(r.members.calls.size() + r.withdrawnMembers.calls.size() + r.deposits.calls.size() +
               r.incomeExpenses.calls.size() + r.transfers.calls.size() + r.loans.calls.size() +
               r.installments.calls.size() + r.loanTurns.calls.size());
}

} // namespace

Q_DECLARE_METATYPE(SectionView)

class SectionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LoopbackApiHost> host_;

private slots:
    void initTestCase() { host_ = std::make_unique<LoopbackApiHost>(); }
    void cleanupTestCase() { host_.reset(); }

    // One entry a section, each with its title and a drawer line for a member with every right; a list
    // that exports has its exporter among the registered ones (opensAtEachLevel: and no other list's).
    void everySectionHasItsEntry() {
        AppContainer app;
        std::shared_ptr<ListExporters> exporters = app.container().get<ListExporters>();
        const QList<FundDrawerEntry> drawer = fundDrawerEntries(makeFundPermissions(true));
        QSet<DrawerMenuItem> seen;
        for (const SectionEntry& entry : sectionEntries()) {
            QVERIFY2(!seen.contains(entry.item), qPrintable(drawerMenuItemText(entry.item)));
            seen.insert(entry.item);
        }
        for (DrawerMenuItem item : everyDrawerMenuItem()) {
            const QString name = drawerMenuItemText(item);
            const SectionEntry* entry = findSectionEntry(item);
            QVERIFY2(entry, qPrintable(name + QStringLiteral(" has no entry")));
            QVERIFY2(!entry->title.isEmpty() && entry->access && entry->build, qPrintable(name));
            QVERIFY2(std::count_if(drawer.begin(), drawer.end(),
                                   [&](const FundDrawerEntry& line) {
                                       return line.kind == FundDrawerEntry::Kind::section &&
                                              line.section == item && line.label == entry->title;
                                   }) == 1,
                     qPrintable(name + QStringLiteral(" is not in the drawer")));
            if (entry->exportIn)
                QVERIFY2(entry->exportIn(*exporters), qPrintable(name + QStringLiteral(": no exporter")));
        }
        QCOMPARE(seen.size(), everyDrawerMenuItem().size());
    }

    // A row for each level of each list section's entry; a list section without its line below fails.
    void opensAtEachLevel_data() {
        QTest::addColumn<DrawerMenuItem>("section");
        QTest::addColumn<AccessLevel>("level");
        QTest::addColumn<SectionView>("view");
        struct Shown {
            bool add;                  // the add button with readWrite
            bool addWithoutAccess;     // the add button at every level (every member files a request)
            bool actionsWithoutAccess; // the rows' menu without access (the member's own rows)
            std::optional<qint64> count;
            std::optional<qint64> total;
        };
        const std::map<DrawerMenuItem, Shown> lists{
            {DrawerMenuItem::members, {true, false, true, 3, std::nullopt}},
            {DrawerMenuItem::withdrawnMembers, {false, false, true, 3, std::nullopt}},
            {DrawerMenuItem::deposits, {true, false, false, 3, 600}},
            {DrawerMenuItem::incomeExpenses, {true, false, false, 3, 600}},
            {DrawerMenuItem::transfers, {true, false, false, 3, 600}},
            {DrawerMenuItem::loans, {true, false, true, 3, 600}},
            {DrawerMenuItem::installments, {true, false, false, 3, 600}},
            {DrawerMenuItem::loanTurns, {true, false, false, 3, std::nullopt}},
            {DrawerMenuItem::requests, {true, true, true, 3, std::nullopt}},
            // its figures are the unread count alone (tst_notification_screens)
            {DrawerMenuItem::notifications, {true, false, false, std::nullopt, std::nullopt}},
        };
        for (const SectionEntry& entry : sectionEntries()) {
            if (entry.item == DrawerMenuItem::dashboard)
                continue;
            const QString name = drawerMenuItemText(entry.item).mid(15);
            const auto list = lists.find(entry.item);
            if (list == lists.end()) {
                QTest::newRow(qPrintable(name + QStringLiteral(": no line in this table")))
                    << entry.item << AccessLevel::none
                    << SectionView{false, false, std::nullopt, std::nullopt, false};
                continue;
            }
            const Shown& shown = list->second;
            QTest::newRow(qPrintable(name + QStringLiteral(", readWrite")))
                << entry.item << AccessLevel::readWrite
                << SectionView{shown.add, true, shown.count, shown.total};
            QTest::newRow(qPrintable(name + QStringLiteral(", read")))
                << entry.item << AccessLevel::read
                << SectionView{shown.addWithoutAccess, true, shown.count, shown.total};
            QTest::newRow(qPrintable(name + QStringLiteral(", none")))
                << entry.item << AccessLevel::none
                << SectionView{shown.addWithoutAccess, shown.actionsWithoutAccess, shown.count, shown.total};
        }
    }
    // The page as the shell builds it from the entry: its add button, its rows' actions, its count and
    // first figure, the print export handed to the section's own exporter (or no export at all), and the
    // back action leaving it.
    void opensAtEachLevel() {
        QFETCH(DrawerMenuItem, section);
        QFETCH(AccessLevel, level);
        QFETCH(SectionView, view);
        QVERIFY2(view.known, "a list section needs its line in opensAtEachLevel_data");
        SectionWorld world(host_->dataDir.path());
        const SectionEntry* entry = findSectionEntry(section);
        QVERIFY(entry);
        auto* screen = qobject_cast<FundListScreenBase*>(world.open(section, level));
        QVERIFY(screen);
        const auto loaded = [screen] {
            PagedListModelBase* model = screen->list() ? screen->list()->model() : nullptr;
            return model && !model->loading() && model->itemCount() == 3;
        };
        QVERIFY(spinUntil(loaded));

        const bool shownAdd = screen->findChild<AddButton*>() || screen->findChild<FabGroup*>();
        QCOMPARE(shownAdd, view.addButton);
        QCOMPARE(screen->list()->model()->rowContent(0).hasActions, view.rowActions);
        if (view.count) {
            QVERIFY(spinUntil([screen] { return screen->statistics()->statistics().has_value(); }));
            const ListStatistics shown = *screen->statistics()->statistics();
            QCOMPARE(shown.count, *view.count);
            if (view.firstTotal)
                QCOMPARE(shown.totals.value(0).value_or(-1), *view.firstTotal);
        }

        QMenu* exportMenu = screen->appBar()->exportMenu();
        QCOMPARE(exportMenu != nullptr, entry->exportIn != nullptr);
        if (exportMenu) {
            for (QAction* action : exportMenu->actions())
                if (action->text() == exportTypeLabel(ExportType::print))
                    action->trigger();
            KitWindow::settle();
            QCOMPARE(recordedExportCount(world.recorded), 1);
            const std::shared_ptr<ListExporters> called = calledExporters(world.recorded);
            QVERIFY(entry->exportIn(*called));
            for (const SectionEntry& other : sectionEntries())
                QVERIFY(other.item == section || !other.exportIn || !other.exportIn(*called));
        }
        QCOMPARE(screen->backAction(), SectionBack::leave);

        // Its search opens the list's own dialog (not the page saying it is not built), which Esc closes.
        QToolButton* search = screen->appBar()->searchButton();
        QVERIFY(search && search->isVisible());
        search->click();
        QVERIFY(spinUntil([&] { return qobject_cast<SearchDialogBase*>(world.kit.topContent()); }));
        QTest::keyClick(world.kit.topContent(), Qt::Key_Escape);
        QVERIFY(spinUntil([&] { return world.kit.topContent() == screen; }));
    }

    // The dashboard, the one section that is no list: its entry builds it and it may be left at once.
    void dashboardOpens() {
        SectionWorld world(host_->dataDir.path());
        auto* state =
            dynamic_cast<SectionPageState*>(world.open(DrawerMenuItem::dashboard, AccessLevel::read));
        QVERIFY(state);
        KitWindow::settle();
        QCOMPARE(state->backAction(), SectionBack::leave);
    }

    // Each list's page gone while its first page or its statistics load: nothing touches it afterwards.
    void goneWhileLoading_data() {
        QTest::addColumn<DrawerMenuItem>("section");
        QTest::addColumn<bool>("statistics");
        QTest::addColumn<ScreenEnd>("end");
        QTest::addColumn<bool>("succeeds");
        for (const SectionEntry& entry : sectionEntries()) {
            if (entry.item == DrawerMenuItem::dashboard)
                continue;
            const QByteArray name = drawerMenuItemText(entry.item).mid(15).toUtf8();
            for (bool statistics : {false, true})
                for (ScreenEnd end : {ScreenEnd::closed, ScreenEnd::replaced})
                    for (bool succeeds : {true, false})
                        QTest::addRow("%s, %s, %s, %s", name.constData(), statistics ? "statistics" : "page",
                                      end == ScreenEnd::closed ? "closed" : "replaced",
                                      succeeds ? "done" : "failed")
                            << entry.item << statistics << end << succeeds;
        }
    }
    void goneWhileLoading() {
        QFETCH(DrawerMenuItem, section);
        QFETCH(bool, statistics);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        SectionWorld world(host_->dataDir.path());
        const auto [page, figures] = world.fakes.holds(section);
        QVERIFY(page && figures);
        auto call = std::make_shared<Pending<bool>>();
        *(statistics ? figures : page) = call;
        QWidget* screen = world.open(section, AccessLevel::readWrite);
        QVERIFY(screen);
        QVERIFY(spinUntil([&] { return call->isAwaited(); }));
        QVERIFY(endScreen(world.kit, screen, end));
        if (succeeds)
            call->resolve(true);
        else
            call->reject(ApiException(500, QStringLiteral("خطای سرور")));
        settleAfterWait();
    }
};

PELVORA_TEST(SectionsTest)
#include "tst_sections.moc"
