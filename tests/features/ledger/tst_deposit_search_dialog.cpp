// The deposit search dialog on screen: the two views (account chips and "گروه" for managers, the group's
// members only for the own view), the filter it opens on, the month order check that keeps it open, the
// day ends, leading zeros of the id, and "پاک‌کردن" keeping the chip flags.
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_search_dialog.h"
#include "features/ledger/ledger_texts.h"
#include "features/members/picker/member_select_field.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/member_briefs.h"
#include "support/harness/metatypes.h"
#include "support/harness/spin_until.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/fields/jalali_date_field.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

TokenFundClaim depositClaim(AccessLevel deposits) {
    FundPermissions p;
    p.deposits = deposits;
    return TokenFundClaim{kFundId, QString(), 17, makeFundPermissions(false, p)};
}

} // namespace

class TestDepositSearchDialog : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<FakeFundAccountRepository> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    std::optional<std::optional<DepositFilter>> answer_;
    std::optional<QCoro::Task<void>> waiting_;

    DepositSearchDialog* open(AccessLevel deposits, DepositFilter filter) {
        answer_.reset();
        const GetCurrencyUseCase currency(settings_);
        const auto accounts = accounts_;
        const TokenFundClaim claim = depositClaim(deposits);
        auto asking = showDialog<DepositSearchDialog>(kit_->window->centralWidget(), [=] {
            return new DepositSearchDialog(currency, AccountChipsUseCases::over(accounts), claim, filter);
        });
        waiting_.emplace(keepAnswer(std::move(asking)));
        KitWindow::settle();
        return qobject_cast<DepositSearchDialog*>(kit_->topContent());
    }

    QCoro::Task<void> keepAnswer(QCoro::Task<std::optional<DepositFilter>> task) {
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
    // A group search reopens with the member and a ticked "گروه" (manager view); the own view has neither
    // the chips nor the box, and a search there never sets the group.
    void views() {
        QFETCH(AccessLevel, level);
        QFETCH(bool, manager);
        DepositFilter filter;
        filter.member = DepositMemberFilter{someMember(), someMember()};
        DepositSearchDialog* dialog = open(level, filter);
        QVERIFY(dialog);
        QCOMPARE(dialog->isManagerView(), manager);
        QCOMPARE(dialog->accountChips() != nullptr, manager);
        QCOMPARE(dialog->memberField()->lineEdit()->text().contains(QStringLiteral("سارا")), true);
        QCheckBox* group = dialog->memberField()->groupBox();
        QCOMPARE(group && group->isVisibleTo(dialog), manager);
        if (manager)
            QVERIFY(group->isChecked());
        dialog->searchButton()->click();
        QVERIFY(spinUntil([this] { return answer_.has_value(); }));
        QVERIFY(answer_->has_value());
        const DepositFilter& out = **answer_;
        QVERIFY(out.member);
        QCOMPARE(out.member->leader.has_value(), manager);
    }

    void monthsInWrongOrderStay() {
        DepositSearchDialog* dialog = open(AccessLevel::readWrite, {});
        dialog->forDateFrom()->setText(QStringLiteral("خرداد 1403"));
        dialog->forDateTo()->setText(QStringLiteral("فروردین 1403"));
        dialog->searchButton()->click();
        KitWindow::settle();
        QVERIFY(!answer_.has_value());
        QCOMPARE(kit_->messages()->current()->text, ledger_texts::badMonthRange);
        QCOMPARE(kit_->topContent(), dialog);
    }

    void onlyPaymentDateTo() {
        DepositSearchDialog* dialog = open(AccessLevel::readWrite, {});
        dialog->paymentDateTo()->setText(QStringLiteral("1403/02/05"));
        QTest::keyClicks(dialog->idEdit(), QStringLiteral("0042")); // typed: the leading zeros drop
        QCOMPARE(dialog->idEdit()->text(), QStringLiteral("42"));
        dialog->searchButton()->click();
        QVERIFY(spinUntil([this] { return answer_.has_value(); }));
        const DepositFilter& out = **answer_;
        QVERIFY(out.paymentDate);
        QVERIFY(!out.paymentDate->from);
        QCOMPARE(*out.paymentDate->to, JalaliDate(1403, 2, 5, ClockTime{23, 59, 59}));
        QCOMPARE(out.id, std::optional<qint64>(42));
    }

    void clearKeepsTheChips() {
        DepositFilter filter;
        filter.includeWithdrawals = true;
        filter.trackingCode = QStringLiteral("TR");
        DepositSearchDialog* dialog = open(AccessLevel::readWrite, filter);
        QCOMPARE(dialog->trackingCodeEdit()->text(), QStringLiteral("TR"));
        dialog->clearButton()->click();
        QVERIFY(spinUntil([this] { return answer_.has_value(); }));
        const DepositFilter& out = **answer_;
        QVERIFY(out.includeWithdrawals);
        QVERIFY(!out.trackingCode);
    }

    void cancelAnswersNothing() {
        DepositSearchDialog* dialog = open(AccessLevel::readWrite, {});
        dialog->cancelButton()->click();
        QVERIFY(spinUntil([this] { return answer_.has_value(); }));
        QVERIFY(!answer_->has_value());
    }
};

PELVORA_TEST(TestDepositSearchDialog)
#include "tst_deposit_search_dialog.moc"
