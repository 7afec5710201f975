// The installment search dialog on screen: the manager view (account chips, the "گروه" box) and the own view
// (neither, and a search there never names a leader), and a filter confirmed unchanged coming back equal,
// its payment range from 00:00:00 to 23:59:59.
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/loans/installments/installment_search_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/harness/kit_window.h"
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

class TestInstallmentSearchDialog : public QObject {
    Q_OBJECT

    static constexpr qint64 fundId = 4;

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<FakeFundAccountRepository> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    std::optional<std::optional<InstallmentFilter>> answer_;
    std::optional<QCoro::Task<void>> waiting_;

    static MemberBrief borrower() {
        return makeMemberBrief(41, PersonName{QStringLiteral("سارا"), QStringLiteral("کریمی")});
    }
    // A filter naming every field the dialog shows.
    static InstallmentFilter everyField() {
        InstallmentFilter f;
        f.id = 9;
        f.loanID = 7;
        f.loan = InstallmentLoanFilter{QList<FundAccountRef>{FundAccountRef(2, QStringLiteral("ملت"))},
                                       InstallmentMemberFilter{borrower(), borrower()}};
        f.amount = MoneyRange{100'000, 900'000};
        f.dueDate = DateRange{JalaliDate(1403, 1, 1), JalaliDate(1403, 2, 1)};
        f.paymentDate = DateRange{JalaliDate(1403, 1, 5, ClockTime{0, 0, 0}),
                                  JalaliDate(1403, 1, 31, ClockTime{23, 59, 59})};
        f.paid = {true};
        f.trackingCode = QStringLiteral("A12");
        return f;
    }
    InstallmentSearchDialog* open(AccessLevel loans, InstallmentFilter filter) {
        answer_.reset();
        const GetCurrencyUseCase currency(settings_);
        const auto accounts = accounts_;
        FundPermissions p;
        p.loans = loans;
        const TokenFundClaim claim{fundId, QString(), 17, makeFundPermissions(false, p)};
        auto asking = showDialog<InstallmentSearchDialog>(kit_->window->centralWidget(), [=] {
            return new InstallmentSearchDialog(currency, AccountChipsUseCases::over(accounts), claim, filter);
        });
        waiting_.emplace(keepAnswer(std::move(asking)));
        KitWindow::settle();
        return qobject_cast<InstallmentSearchDialog*>(kit_->topContent());
    }
    QCoro::Task<void> keepAnswer(QCoro::Task<std::optional<InstallmentFilter>> task) {
        answer_ = co_await std::move(task);
    }

private slots:
    void init() {
        kit_ = std::make_unique<KitWindow>();
        accounts_ = std::make_shared<FakeFundAccountRepository>();
        accounts_->funds[fundId] = {FundAccountRef(1, QStringLiteral("صندوق")),
                                    FundAccountRef(2, QStringLiteral("ملت"))};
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
    // The manager view reopens a group search with its chips and a ticked "گروه"; the own view has neither
    // and its search names the member alone.
    void views() {
        QFETCH(AccessLevel, level);
        QFETCH(bool, manager);
        InstallmentSearchDialog* dialog = open(level, everyField());
        QVERIFY(dialog);
        QCOMPARE(dialog->loansReadable(), manager);
        QCOMPARE(dialog->accountChips() != nullptr, manager);
        QVERIFY(dialog->memberField()->lineEdit()->text().contains(QStringLiteral("سارا")));
        QCheckBox* group = dialog->memberField()->groupBox();
        QCOMPARE(group && group->isVisibleTo(dialog), manager);
        if (manager)
            QVERIFY(group->isChecked());
        dialog->searchButton()->click();
        QVERIFY(spinUntil([this] { return answer_.has_value(); }));
        QVERIFY(answer_->has_value());
        const InstallmentFilter& out = **answer_;
        QVERIFY(out.loan && out.loan->member);
        QCOMPARE(out.loan->member->member.id, borrower().id);
        QCOMPARE(out.loan->member->leader.has_value(), manager);
        if (manager)
            QCOMPARE(*out.loan->installmentsFundAccounts, *everyField().loan->installmentsFundAccounts);
        QCOMPARE(out.paid, QList<bool>{true}); // never changed here
    }

    // Every field shown as it came and confirmed unchanged: the same filter, the payment range whole days.
    void unchangedIsEqual() {
        const InstallmentFilter in = everyField();
        InstallmentSearchDialog* dialog = open(AccessLevel::readWrite, in);
        QVERIFY(dialog);
        QCOMPARE(dialog->paymentDateFrom()->text(), QStringLiteral("1403/01/05"));
        QCOMPARE(dialog->paymentDateTo()->text(), QStringLiteral("1403/01/31"));
        dialog->searchButton()->click();
        QVERIFY(spinUntil([this] { return answer_.has_value(); }));
        QVERIFY(answer_->has_value());
        const InstallmentFilter& out = **answer_;
        QCOMPARE(QString::fromStdString(toJson(out).dump()), QString::fromStdString(toJson(in).dump()));
        QCOMPARE(out.paymentDate->from->time(), std::optional(ClockTime{0, 0, 0}));
        QCOMPARE(out.paymentDate->to->time(), std::optional(ClockTime{23, 59, 59}));
        QVERIFY(!out.dueDate->from->time() && !out.dueDate->to->time());
    }
};

PELVORA_TEST(TestInstallmentSearchDialog)
#include "tst_installment_search_dialog.moc"
