// The member picker, the member select field, the member-loan picker and the loan field against the
// development server (a child process), signed in as the demo user on the demo fund, with the program's
// repositories taken from the service container as the screens take them.
#include "api/funds/fund_use_cases.h"
#include "api/loans/loan_api.h"
#include "api/loans/loan_use_cases.h"
#include "api/members/member_api.h"
#include "core/base/di_container.h"
#include "core/l10n/money.h"
#include "features/loans/pickers/loan_picker_field.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/loading_views.h"
#include "ui_kit/lists/paged_list.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QtTest>

#include <map>

using namespace pelvora;
using namespace pelvora::test;

// Runs the pickers in a kit window and compares them with lists fetched straight from the same
// server. Every test takes one path: open a KitWindow, register the repositories, fetch the
// expected rows, open the picker, wait for it to load, choose, confirm and compare what came back.
// initTestCase builds the two repositories that the tests share, so the helpers depend on it
// having run. Expected rows are taken from the running server and not written into the tests.
class TestPickersIntegration : public QObject {
    Q_OBJECT

private:
    // Declared before device_, so it is also destroyed after it: the device goes before the server
    // it talks to.
    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<LoanApi> loans_;
    // Zero until initTestCase has read the signed-in fund.
    qint64 fundId_ = 0;

    // The factories capture this and read members_ and loans_ when they run, so initTestCase must
    // have filled both. The loan picker's services come from here through fromContainer(), while
    // the member tests also hand members_ over directly.
    void registerServices() {
        DiContainer& c = DiContainer::instance();
        c.registerSingleton<MemberRepository>([this](DiContainer&) { return members_; });
        c.registerSingleton<FetchMemberLoanPageUseCase>(
            [this](DiContainer&) { return std::make_shared<FetchMemberLoanPageUseCase>(loans_); });
    }
    // The callback overwrites last on every delivery, so the result is the final list delivered
    // before the task ended, or an empty list if none came.
    QList<MemberBrief> summary(const MemberSummaryFilter& filter) {
        QList<MemberBrief> last;
        runTask(members_->watchMemberSummary(FundId(fundId_), filter, [&](QList<MemberBrief> list) {
            last = std::move(list);
            return true;
        }));
        return last;
    }
    QList<MemberLoan> memberLoans(qint64 memberId, const MemberLoanFilter& filter) {
        QList<MemberLoan> rows;
        MemberLoanCursor cursor = firstMemberLoanCursor();
        // The limit turns a server that keeps handing out cursors into a failure instead of an
        // endless loop. A list that ends on page 100 still returns; one that offers a cursor even
        // then throws.
        for (int page = 0; page < 100; ++page) {
            const MemberLoanPage got =
                runTask(loans_->fetchMemberLoanPage(FundId(fundId_), memberId, filter, cursor));
            rows.append(got.items);
            if (!got.nextCursor)
                return rows;
            cursor = *got.nextCursor;
        }
        throw std::runtime_error("the list did not end");
    }

private slots:
    void initTestCase() {
        // The device is null when the start fails, and the fixture's error text then becomes the
        // failure message. Qt Test runs no test function after a failed initTestCase, so the tests
        // need no null checks of their own.
        device_ = server_.startSignedIn();
        QVERIFY2(device_, qPrintable(server_.errorString()));
        const std::shared_ptr<MyFund> fund = device_->fund;
        QVERIFY(fund);
        fundId_ = fund->id;
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        loans_ = std::make_shared<LoanApi>(device_->client, device_->prefs);
    }

    void cleanupTestCase() {
        // Both repositories were built on the device's client, so they are released first, then
        // the device, and the server is stopped last, when no client from this class is left.
        members_.reset();
        loans_.reset();
        device_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
    }

    void memberPickerOnTheDemoFund() {
        KitWindow kit;
        registerServices();
        MemberSummaryFilter active;
        active.withdrawn = false;
        const QList<MemberBrief> expected = summary(active);
        // More than five members make expected[2] below a valid index and give the search
        // something to narrow.
        QVERIFY(expected.size() > 5);

        // Several members, "همه" offered; the reply of the call above is in the response cache.
        std::optional<bool> allChosen;
        MemberPickerOptions options;
        options.title = QStringLiteral("گیرندگان");
        options.fundId = fundId_;
        options.members = MemberPickerUseCases::over(members_);
        options.filter = active;
        options.offerAll = true;
        options.onAllChosen = [&allChosen](bool all) { allChosen = all; };
        // The task is kept and not awaited here: it completes with the dialog's answer, and the
        // test has to work the dialog itself before there is one.
        auto asking = showAppDialog<QList<MemberBrief>>(kit.navigator,
                                                        [options] { return memberPickerDialog(options); });
        KitWindow::settle();
        auto* picker = kit.window->findChild<MemberPicker*>();
        QVERIFY(picker);
        QVERIFY(spinUntil([&] { return picker->state().done(); }, 10000));
        // The ids are compared as ordered lists, so the same members in another order would fail
        // too.
        QCOMPARE(idsOf(picker->state().received()), idsOf(expected));
        QCOMPARE(picker->state().area(), MemberPickerArea::list);
        QVERIFY(!picker->progressLine()->isRunning());
        for (const MemberBrief& m : picker->state().received())
            QVERIFY(!m.withdrawalDate);

        const MemberBrief third = expected[2];
        // The added spaces check that the search ignores blanks around the text: the member must
        // still be found, and the loop below checks that the other rows shown match the bare last
        // name.
        picker->setSearchText(QLatin1Char(' ') + third.profile.lastName + QLatin1Char(' '));
        QVERIFY(picker->state().shown().contains(third));
        for (const MemberBrief& m : picker->state().shown())
            QVERIFY(memberFullName(m).contains(third.profile.lastName));
        // "همه" takes every received member, whatever the search shows.
        picker->toggleAllMembers();
        QCOMPARE(picker->state().chosen().size(), expected.size());
        picker->confirmButton()->click();
        const std::optional<QList<MemberBrief>> chosen = runTask(std::move(asking));
        QVERIFY(chosen);
        QCOMPARE(idsOf(*chosen), idsOf(expected));
        // The optional tells a callback that did not run (empty) from one that reported false.
        QCOMPARE(allChosen, std::optional<bool>(true));
        // kit is declared first and so outlives the locals that the callbacks refer to. Replacing
        // the content here, while those locals still exist, keeps the picker from staying open
        // past them.
        kit.navigator->replaceAll(new QWidget);
        KitWindow::settle();
    }

    void memberFieldOnTheDemoFund() {
        KitWindow kit;
        registerServices();
        MemberSummaryFilter leaders;
        leaders.leader = true;
        const QList<MemberBrief> expected = summary(leaders);
        QVERIFY(!expected.isEmpty());
        // The list is shared with the field, which writes the choice into it; the test reads the
        // result through the same pointer after confirming.
        auto selection = std::make_shared<QList<MemberBrief>>();
        int changes = 0;
        MemberSelectFieldOptions options;
        options.label = QStringLiteral("سرگروه");
        options.fundId = fundId_;
        options.members = MemberPickerUseCases::over(members_);
        options.filter = leaders;
        options.selection = selection;
        options.onChanged = [&changes] { ++changes; };
        auto* field = new MemberSelectField(options);
        kit.navigator->pushRoute(field);
        KitWindow::settle();
        // The options hold the bare label, so the star is added by the field.
        QCOMPARE(field->labelText(), QStringLiteral("سرگروه *"));
        QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        KitWindow::settle();
        auto* picker = kit.window->findChild<MemberPicker*>();
        QVERIFY(picker);
        QVERIFY(spinUntil([&] { return picker->state().done(); }, 10000));
        QCOMPARE(idsOf(picker->state().received()), idsOf(expected));
        // Rows count from zero: with four leaders this taps row 3, the last one. The check above
        // that expected is not empty keeps the index from being -1.
        picker->tapRow(int(expected.size()) - 1);
        picker->confirmButton()->click();
        KitWindow::settle();
        QCOMPARE(idsOf(*selection), QList<qint64>{expected.last().id});
        QCOMPARE(field->text(), memberFullName(expected.last()));
        // Opening, tapping and confirming together must report one change, not one for each step.
        QCOMPARE(changes, 1);
        kit.navigator->replaceAll(new QWidget);
        KitWindow::settle();
    }

    void loanPickerOnTheDemoFund() {
        KitWindow kit;
        registerServices();
        // A member with a settled loan and one still owing.
        const QList<MemberBrief> everyone = summary({});
        qint64 memberId = 0;
        MemberLoan settled;
        QList<MemberLoan> owing;
        // Stops at the first member who has both kinds. A balance of zero counts as settled and
        // one above zero as open; a negative balance would fall in neither group.
        for (const MemberBrief& m : everyone) {
            const QList<MemberLoan> all = memberLoans(m.id, {});
            const auto settledAt =
                std::find_if(all.begin(), all.end(), [](const MemberLoan& l) { return l.balance == 0; });
            QList<MemberLoan> open;
            for (const MemberLoan& l : all)
                if (l.balance > 0)
                    open.append(l);
            if (settledAt != all.end() && !open.isEmpty()) {
                memberId = m.id;
                settled = *settledAt;
                owing = open;
                break;
            }
        }
        QVERIFY2(memberId != 0, "the demo fund has a member with a settled loan and an open one");

        // The installment form's filter, with the settled loan included: it shows "تسویه‌شده".
        MemberLoanPickerOptions options;
        options.services = MemberLoanPickerServices::fromContainer();
        options.title = loan_picker_texts::loan;
        options.fundId = fundId_;
        options.memberId = memberId;
        options.filter.notSettled = true;
        // notSettled alone would leave this loan out; naming its id brings it back beside the open
        // ones.
        options.filter.includedID = settled.id;
        auto asking = pickMemberLoan(kit.navigator, options);
        KitWindow::settle();
        auto* picker = kit.window->findChild<MemberLoanPicker*>();
        QVERIFY(picker);
        QVERIFY(spinUntil(
            [&] { return picker->list()->shown() == PagedListView::rows && !picker->model()->loading(); },
            10000));
        // One row for each open loan plus the included settled one: three open loans give four
        // rows.
        QCOMPARE(picker->model()->itemCount(), owing.size() + 1);
        // Stays -1 if the settled loan is missing, which the check after the loop catches. The
        // other rows must still owe something, so the exception made for one id must not let
        // further settled loans in.
        int settledRow = -1;
        for (int row = 0; row < picker->model()->itemCount(); ++row) {
            const MemberLoan& loan = picker->model()->items().at(row);
            if (loan.id == settled.id)
                settledRow = row;
            else
                QVERIFY(loan.balance > 0);
        }
        QVERIFY(settledRow >= 0);
        QCOMPARE(picker->model()->rowContent(settledRow).cells[2].text,
                 QStringLiteral("تسویه‌شده"));
        // Newest lending first.
        for (int row = 1; row < picker->model()->itemCount(); ++row)
            QVERIFY(!(picker->model()->items().at(row - 1).lendingDate <
                      picker->model()->items().at(row).lendingDate));
        QVERIFY(picker->confirmButton()->isEnabled() == false);
        picker->applySelectedLoan(0);
        // Copied by value before the click, since confirming ends the dialog that the model
        // belongs to.
        const MemberLoan first = picker->model()->items().at(0);
        picker->confirmButton()->click();
        const std::optional<MemberLoan> chosen = runTask(std::move(asking));
        QVERIFY(chosen);
        QCOMPARE(chosen->id, first.id);

        // Through the field: the amount of the chosen loan.
        LoanPickerFieldOptions fieldOptions;
        fieldOptions.services = MemberLoanPickerServices::fromContainer();
        fieldOptions.fundId = fundId_;
        fieldOptions.memberId = memberId;
        // No includedID this time, so the settled loan must be absent and the expected count is
        // owing.size() without the extra row.
        fieldOptions.filter.notSettled = true;
        std::optional<MemberLoan> changed;
        fieldOptions.onChanged = [&changed](const MemberLoan& loan) { changed = loan; };
        auto* field = new LoanPickerField(fieldOptions);
        kit.navigator->pushRoute(field);
        KitWindow::settle();
        QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
        KitWindow::settle();
        auto* dialog = kit.window->findChild<MemberLoanPickerDialog*>();
        QVERIFY(dialog);
        // owing is known to hold at least one loan, so a model that is still empty cannot satisfy
        // this wait too early.
        QVERIFY(spinUntil([&] { return dialog->picker()->model()->itemCount() == owing.size(); }, 10000));
        dialog->picker()->applySelectedLoan(int(owing.size()) - 1);
        dialog->picker()->confirmButton()->click();
        KitWindow::settle();
        QVERIFY(changed);
        // The field shows the loan's full amount and not the balance still owed.
        QCOMPARE(field->text(), formatMoney(Currency::rial, changed->amount));
        kit.navigator->replaceAll(new QWidget);
        KitWindow::settle();
    }
};

// The Q_OBJECT class is defined in a .cpp file, so its moc output has to be included here, after
// the definition.
PELVORA_TEST(TestPickersIntegration)
#include "tst_pickers_integration.moc"
