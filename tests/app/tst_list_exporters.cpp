// The list exporters the app registers: each list's export opens the column chooser of that list's own mode
// (its title and columns, made of the list's filter and the member's rights) and loads the rows only once a
// choice is made.
#include "api/settings/settings_use_cases.h"
#include "app/feature_modules/feature_modules.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/lists/list_export_entry.h"
#include "model/loans/loan_words.h"
#include "reports/export/export_columns_dialog.h"
#include "support/harness/find_widgets.h"
#include "support/harness/kit_window.h"
#include "support/harness/run_task.h"
#include "support/harness/spin_until.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Starts one list's export of the registered exporters; `loads` counts the row loader's runs.
using StartExport = std::function<QCoro::Task<void>(ListExporters&, QWidget*, ListExportJob, int* loads)>;

// Adds one to `loads` when the loader's body runs and hands back nullopt, which is no list at all
// rather than an empty one. The lambda keeps the bare pointer, so the counter has to outlive the
// export that runs the loader.
template <class Row> AllRowsLoader<Row> countingLoader(int* loads) {
    return [loads]() -> QCoro::Task<std::optional<QList<Row>>> {
        ++*loads;
        co_return std::nullopt;
    };
}

// Wraps one member of ListExporters so that lists with different row and filter types fit the
// single StartExport type. Row and Filter are deduced from the member pointer, which makes the
// counting loader yield the row type that exporter expects. The filter is copied into the lambda,
// so a row of test data stays valid after the data function has returned.
template <class Row, class Filter>
StartExport startOf(ListExportCall<Row, Filter> ListExporters::*pick, Filter filter) {
    return [pick, filter](ListExporters& e, QWidget* screen, ListExportJob job, int* loads) {
        return (e.*pick)(screen, std::move(job), filter, countingLoader<Row>(loads));
    };
}

// `expected` is built by the list's own mode function from the same filter and permissions that
// `start` and `permissions` carry. The test therefore checks that the exporter picks the right
// mode, not what that mode contains.
struct ExportCase {
    StartExport start;
    FundPermissions permissions;
    ListExportMode expected;
};

// The section gets whatever `level` is passed, and the calls in this test pass AccessLevel::none.
// The other sections keep the defaults of FundPermissions before makeFundPermissions(false, p)
// makes the final set.
FundPermissions readOnly(AccessLevel FundPermissions::*section, AccessLevel level) {
    FundPermissions p;
    p.*section = level;
    return makeFundPermissions(false, p);
}

} // namespace

// QTest columns carry their values by Qt meta type. The macro specialises a Qt template, so it
// stands in the global namespace, after the unnamed one is closed.
Q_DECLARE_METATYPE(ExportCase)

class TestListExporters : public QObject {
    Q_OBJECT
private slots:
    void chooserOfTheListsMode_data() {
        QTest::addColumn<ExportCase>("exportCase");
        const FundPermissions all = makeFundPermissions(true);
        const FundPermissions noMembers = readOnly(&FundPermissions::members, AccessLevel::none);
        // A filter that asks for members holding the read level, as opposed to the plain
        // makeMemberFilter(false) of the next row. The pair shows the chooser following both the
        // filter and the rights.
        const MemberFilter members = makeMemberFilter(false, {.hasPermissions = QList{AccessLevel::read}});
        QTest::newRow("members, a group")
            << ExportCase{startOf(&ListExporters::members, members), all, memberExportMode(members, all)};
        QTest::newRow("members, own view")
            << ExportCase{startOf(&ListExporters::members, makeMemberFilter(false)), noMembers,
                          memberExportMode(makeMemberFilter(false), noMembers)};
        QTest::newRow("withdrawn members")
            << ExportCase{startOf(&ListExporters::withdrawnMembers, makeMemberFilter(true)), all,
                          withdrawnMemberExportMode(all)};
        QTest::newRow("withdrawn members, own view")
            << ExportCase{startOf(&ListExporters::withdrawnMembers, makeMemberFilter(true)), noMembers,
                          withdrawnMemberExportMode(noMembers)};
        // Withdrawals go through the same deposits exporter; just the flag in the filter sets them
        // apart, so the title and columns must come from the filter.
        DepositFilter withdrawals;
        withdrawals.includeWithdrawals = true;
        const FundPermissions noDeposits = readOnly(&FundPermissions::deposits, AccessLevel::none);
        QTest::newRow("withdrawals") << ExportCase{startOf(&ListExporters::deposits, withdrawals), noDeposits,
                                                   depositExportMode(withdrawals, noDeposits)};
        const IncomeExpenseFilter incomes =
            makeIncomeExpenseFilter({.type = QStringList{incomeExpenseIncomeType}});
        QTest::newRow("incomes") << ExportCase{startOf(&ListExporters::incomeExpenses, incomes), all,
                                               incomeExpenseExportMode(incomes)};
        QTest::newRow("transfers") << ExportCase{startOf(&ListExporters::transfers, TransferFilter{}), all,
                                                 transferExportMode()};
        LoanFilter ordinary;
        ordinary.type = QStringList{loanwords::ordinary};
        QTest::newRow("ordinary loans")
            << ExportCase{startOf(&ListExporters::loans, ordinary), all, loanExportMode(ordinary, all)};
        InstallmentFilter paid;
        paid.paid = {true};
        const FundPermissions noLoans = readOnly(&FundPermissions::loans, AccessLevel::none);
        QTest::newRow("paid installments") << ExportCase{startOf(&ListExporters::installments, paid), noLoans,
                                                         installmentExportMode(paid, noLoans)};
        const FundPermissions noTurns = readOnly(&FundPermissions::loanTurns, AccessLevel::none);
        QTest::newRow("loan turns") << ExportCase{startOf(&ListExporters::loanTurns, LoanTurnFilter{}),
                                                  noTurns, loanTurnExportMode(noTurns)};
    }
    // Runs the whole export twice for each row of data, first cancelled and then confirmed, over
    // the same exporters and the same screen.
    void chooserOfTheListsMode() {
        QFETCH(ExportCase, exportCase);
        KitWindow kit;
        DiContainer& c = DiContainer::instance();
        auto settings = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
        // The currency use case is registered before the exporters are fetched from the container,
        // and it reads from preferences made for this test.
        c.registerSingleton<GetCurrencyUseCase>(
            [settings](DiContainer&) { return std::make_shared<GetCurrencyUseCase>(settings); });
        registerExportModule(c);
        std::shared_ptr<ListExporters> exporters = c.get<ListExporters>();
        auto* screen = new QWidget;
        kit.navigator->pushRoute(screen);

        for (bool confirm : {false, true}) {
            // The callbacks and the driver write into these locals through references and
            // pointers. They are declared ahead of `driver`, so they are destroyed after it.
            QStringList stored;
            ListExportJob job;
            job.type = ExportType::print;
            job.fundName = QStringLiteral("صندوق نمونه");
            job.permissions = exportCase.permissions;
            // No stored column choice, so the chooser is compared below with the full list of
            // available columns.
            job.readColumns = [] { return QStringList(); };
            job.saveColumns = [&stored](QStringList columns) -> QCoro::Task<void> {
                stored = columns;
                co_return;
            };
            int loads = 0;
            std::exception_ptr error;
            bool done = false;
            // The export waits for the user's choice, so it is started here and left pending while
            // the test goes on to work the chooser.
            auto driver = pelvora::test::detail::driveVoid(exportCase.start(*exporters, screen, job, &loads),
                                                           &error, &done);
            ExportColumnsDialog* chooser = nullptr;
            QVERIFY(
                spinUntil([&] { return (chooser = qobject_cast<ExportColumnsDialog*>(kit.topContent())); }));
            QVERIFY(hasLabel(chooser,
                             ExportColumnsDialog::dialogTitle(ExportType::print, exportCase.expected.title)));
            QStringList offered;
            // The box texts are gathered in child order, so the comparison covers the order of the
            // columns as well as their names.
            for (const QCheckBox* box : chooser->findChildren<QCheckBox*>())
                offered << box->text();
            QCOMPARE(offered, exportCase.expected.availableColumns);
            QVERIFY(!offered.isEmpty());
            // Checked while the chooser is still open: the rows must not be asked for before a
            // choice is made.
            QCOMPARE(loads, 0);
            if (confirm) {
                // Toggling the first box makes the confirmed choice differ from the one the
                // chooser opened with.
                chooser->box(offered.front())->click();
                chooser->confirmButton()->click();
            } else {
                chooser->cancelButton()->click();
            }
            QVERIFY(spinUntil([&] { return done; }));
            QVERIFY(!error);
            // Cancelled: 0 loads and `stored` still empty. Confirmed: 1 load and the chosen
            // columns handed to saveColumns.
            QCOMPARE(loads, confirm ? 1 : 0);
            QCOMPARE(stored.isEmpty(), !confirm);
        }
    }
};

PELVORA_TEST(TestListExporters)
#include "tst_list_exporters.moc"
