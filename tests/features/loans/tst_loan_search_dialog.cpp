// The loan search dialog on screen: the two views, the filter it opens on, the settlement range that a
// balance bound of 1 or more keeps open (0 is accepted), a due range of plain days, and "پاک‌کردن"
// keeping the type chips.
#include "core/l10n/money.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/loans/loans/loan_search_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "model/loans/loan_words.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/member_briefs.h"
#include "support/harness/metatypes.h"
#include "support/harness/spin_until.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/number_fields.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

TokenFundClaim loanClaim(AccessLevel loans) {
    FundPermissions p;
    p.loans = loans;
    return TokenFundClaim{kFundId, QString(), 17, makeFundPermissions(false, p)};
}

} // namespace

class TestLoanSearchDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<FakeFundAccountRepository> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    std::optional<std::optional<LoanFilter>> answer_;
    std::optional<QCoro::Task<void>> waiting_;

    LoanSearchDialog* open(AccessLevel loans, LoanFilter filter) {
        answer_.reset();
        const GetCurrencyUseCase currency(settings_);
        const auto accounts = accounts_;
        const TokenFundClaim claim = loanClaim(loans);
        auto asking = showDialog<LoanSearchDialog>(kit_->window->centralWidget(), [=] {
            return new LoanSearchDialog(currency, AccountChipsUseCases::over(accounts), claim, filter);
        });
        waiting_.emplace(keepAnswer(std::move(asking)));
        KitWindow::settle();
        return qobject_cast<LoanSearchDialog*>(kit_->topContent());
    }
    QCoro::Task<void> keepAnswer(QCoro::Task<std::optional<LoanFilter>> task) {
        answer_ = co_await std::move(task);
    }

private slots:
    void init() {
        kit_ = std::make_unique<KitWindow>();
        accounts_ = std::make_shared<FakeFundAccountRepository>();
        accounts_->funds[kFundId] = {FundAccountRef(1, QStringLiteral("صندوق"))};
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    }
    void cleanup() {
        kit_.reset();
        waiting_.reset();
    }

    void views_data() {
        QTest::addColumn<AccessLevel>("level");
        QTest::addColumn<bool>("manager");
        QTest::newRow("readWrite") << AccessLevel::readWrite << true;
        QTest::newRow("read") << AccessLevel::read << true;
        QTest::newRow("none: own view") << AccessLevel::none << false;
    }
    // A group search reopens with the member, the balance range and a ticked "گروه" (manager view); the own
    // view has neither the chips nor the box, and a search there never sets the group.
    void views() {
        QFETCH(AccessLevel, level);
        QFETCH(bool, manager);
        LoanFilter filter;
        filter.member = LoanMemberFilter{someMember(), someMember()};
        filter.balance = MoneyRange{1000, std::nullopt};
        filter.type = {loanwords::emergency};
        LoanSearchDialog* dialog = open(level, filter);
        QVERIFY(dialog);
        QCOMPARE(dialog->isManagerView(), manager);
        QCOMPARE(dialog->accountChips() != nullptr, manager);
        QVERIFY(dialog->memberField()->lineEdit()->text().contains(QStringLiteral("سارا")));
        QCOMPARE(dialog->minBalance()->lineEdit()->text(), formatMoney(Currency::rial, 1000));
        QCheckBox* group = dialog->memberField()->groupBox();
        QCOMPARE(group && group->isVisibleTo(dialog), manager);
        dialog->searchButton()->click();
        QVERIFY(spinUntil([this] { return answer_.has_value(); }));
        QVERIFY(answer_->has_value());
        const LoanFilter& out = **answer_;
        QVERIFY(out.member);
        QCOMPARE(out.member->leader.has_value(), manager);
        QCOMPARE(out.type, QStringList{loanwords::emergency});
    }

    void settlementWithBalance_data() {
        QTest::addColumn<qint64>("least");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("least balance 0") << qint64(0) << true;
        QTest::newRow("least balance 1") << qint64(1) << false;
    }
    void settlementWithBalance() {
        QFETCH(qint64, least);
        QFETCH(bool, accepted);
        LoanSearchDialog* dialog = open(AccessLevel::readWrite, {});
        dialog->settlementDateFrom()->setText(QStringLiteral("1403/01/01"));
        dialog->minBalance()->setAmount(least);
        dialog->searchButton()->click();
        KitWindow::settle();
        QCOMPARE(answer_.has_value(), accepted);
        if (!accepted) {
            QCOMPARE(kit_->topContent(), dialog);
            QCOMPARE(kit_->messages()->current()->text, QStringLiteral("فیلتر تاریخ تسویه و مانده وام باهم "
                                                                       "امکان‌پذیر نیست!"));
            return;
        }
        const LoanFilter& out = **answer_;
        QVERIFY(out.lastInstallmentPaymentDate);
        QCOMPARE(out.lastInstallmentPaymentDate->from->time(), std::optional(ClockTime{0, 0, 0}));
    }

    // Only "سررسید وام تا": (none, that day) without a time; Enter in the id field searches too.
    void dueDateToAlone() {
        LoanSearchDialog* dialog = open(AccessLevel::readWrite, {});
        dialog->loanDueDateTo()->setText(QStringLiteral("1403/06/31"));
        QTest::keyClick(dialog->idEdit(), Qt::Key_Return);
        QVERIFY(spinUntil([this] { return answer_.has_value(); }));
        const LoanFilter& out = **answer_;
        QVERIFY(out.lastInstallmentDueDate);
        QVERIFY(!out.lastInstallmentDueDate->from);
        QCOMPARE(*out.lastInstallmentDueDate->to, JalaliDate(1403, 6, 31));
        QVERIFY(!out.lastInstallmentDueDate->to->time());
    }

    void clearKeepsTheChips() {
        LoanFilter filter;
        filter.type = {loanwords::emergency};
        filter.trackingCode = QStringLiteral("TR-1");
        LoanSearchDialog* dialog = open(AccessLevel::readWrite, filter);
        QCOMPARE(dialog->trackingCodeEdit()->text(), QStringLiteral("TR-1"));
        dialog->clearButton()->click();
        QVERIFY(spinUntil([this] { return answer_.has_value(); }));
        QVERIFY(isLoanFilterEmpty(**answer_));
        QCOMPARE((*answer_)->type, QStringList{loanwords::emergency});
    }
};

PELVORA_TEST(TestLoanSearchDialog)
#include "tst_loan_search_dialog.moc"
