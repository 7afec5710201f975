// The fund account form on screen over the shared fakes: a new account saved with Latin digits and the IBAN
// without "IR", a title-only account, the required title, an edit loaded (its bank kept when the banks come
// later) and saved, the read-only view of an empty account, a failed save, and every awaited call with the
// form gone while it waits.
#include "core/base/crash_reporter.h"
#include "features/ledger/accounts/fund_account_form_screen.h"
#include "support/fakes/fake_bank_repository.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/find_widgets.h"
#include "support/harness/kit_window.h"
#include "support/harness/pending.h"
#include "support/harness/screen_lifetime.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/forms/form_field.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

constexpr qint64 kFormFund = 6;

FundAccountDetails storedAccount() {
    FundAccountDetails d;
    d.id = 12;
    d.fundID = kFormFund;
    d.title = QStringLiteral("حساب جاری ملت");
    d.bankID = 2;
    d.bankAccountNumber = QStringLiteral("0101234567001");
    d.bankCardNumber = QStringLiteral("6037991234567890");
    d.bankSheba = QStringLiteral("120170000000123456789012");
    d.audit.createdBy = 9;
    d.audit.createdAt = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
    d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    return d;
}

void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->end(false);
    edit->insert(text); // an edit of the user: the field's formatter runs
}

enum class AccountFormWaiting { load, saveNew, saveEdited };

} // namespace

Q_DECLARE_METATYPE(AccountFormWaiting)

class TestFundAccountFormScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<FakeFundAccountRepository> repo_;
    std::shared_ptr<FakeBankRepository> banks_;
    std::shared_ptr<RouteOutcome> outcome_;

    FundAccountFormScreen* open(std::optional<qint64> id, bool readOnly = false) {
        kit_->navigator->pushRoute(new QWidget);
        FundAccountFormUseCases useCases{GetFundAccountUseCase(repo_), SaveFundAccountUseCase(repo_), banks_,
                                         nullptr};
        auto* form = new FundAccountFormScreen(useCases, {kFormFund, id, readOnly});
        outcome_ = kit_->navigator->pushRoute(form)->outcome();
        KitWindow::settle();
        return form;
    }
    std::optional<FundAccount> saveAndWait(FundAccountFormScreen* form) {
        form->saveButton()->click();
        spinUntil([this] { return outcome_->isDone(); });
        if (!outcome_->isDone() || !outcome_->value())
            return std::nullopt;
        return std::any_cast<FundAccount>(*outcome_->value());
    }

private slots:
    void init() {
        kit_ = std::make_unique<KitWindow>();
        repo_ = std::make_shared<FakeFundAccountRepository>();
        repo_->details[12] = storedAccount();
        repo_->createdId = 40;
        banks_ = std::make_shared<FakeBankRepository>();
        banks_->list = {Bank{1, QStringLiteral("ملی"), {}}, Bank{2, QStringLiteral("ملت"), {}}};
    }
    void cleanup() { kit_.reset(); }

    // Persian digits typed into the three number fields are saved as Latin digits, the IBAN without "IR";
    // the chosen bank goes with them, and the new account comes back selected with zero figures.
    void newAccountSaved() {
        FundAccountFormScreen* form = open(std::nullopt);
        QCOMPARE(form->title(), QStringLiteral("افزودن حساب"));
        QCOMPARE(form->saveButton()->text(), QStringLiteral("افزودن"));
        typeInto(form->titleEdit(), QStringLiteral("حساب ۲"));
        form->bankField()->choose(1);
        typeInto(form->cardNumberEdit(), QStringLiteral("۶۰۳۷۹۹۱۲۳۴۵۶۷۸۹۰"));
        typeInto(form->accountNumberEdit(), QStringLiteral("٠١٠١٢٣"));
        typeInto(form->shebaEdit(), QStringLiteral("۱۲۰۱۷۰۰۰۰۰۰۰۱۲۳۴۵۶۷۸۹۰۱۲"));
        QCOMPARE(form->cardNumberEdit()->text(), QStringLiteral("6037 9912 3456 7890"));
        QCOMPARE(form->shebaEdit()->text(), QStringLiteral("IR120170000000123456789012"));
        const std::optional<FundAccount> saved = saveAndWait(form);
        QVERIFY(saved);
        QCOMPARE(repo_->created.size(), 1);
        QCOMPARE(
            QString::fromStdString(toJson(repo_->created.first()).dump()),
            QStringLiteral(R"({"title":"حساب 2","bankID":1,"bankAccountNumber":"010123",)"
                           R"("bankCardNumber":"6037991234567890","bankSheba":"120170000000123456789012"})"));
        QCOMPARE(saved->id, 40);
        QVERIFY(saved->selected);
        QVERIFY(saved->statistics && *saved->statistics == FundAccountStatistics{});
    }

    // Only the title is required: empty, the form does not save and says so; a title alone saves.
    void titleRequired() {
        FundAccountFormScreen* form = open(std::nullopt);
        form->saveButton()->click();
        KitWindow::settle();
        QVERIFY(repo_->created.isEmpty());
        QCOMPARE(formFieldOf(form->titleEdit())->errorText(),
                 std::optional<QString>(QStringLiteral("عنوان را وارد کنید.")));
        typeInto(form->titleEdit(), QStringLiteral("صندوق نقدی"));
        QVERIFY(saveAndWait(form));
        QCOMPARE(QString::fromStdString(toJson(repo_->created.first()).dump()),
                 QStringLiteral(R"({"title":"صندوق نقدی"})"));
    }

    // A bank chosen and then cleared: the title-only account saves with no bank and no numbers; an edited
    // account whose bank is cleared is sent without one.
    void bankCleared() {
        FundAccountFormScreen* form = open(std::nullopt);
        typeInto(form->titleEdit(), QStringLiteral("صندوق نقدی"));
        form->bankField()->choose(2);
        form->bankField()->clearButton()->click();
        QVERIFY(saveAndWait(form));
        QCOMPARE(QString::fromStdString(toJson(repo_->created.first()).dump()),
                 QStringLiteral(R"({"title":"صندوق نقدی"})"));

        FundAccountFormScreen* edit = open(12);
        QVERIFY(spinUntil([&] { return edit->saveButton()->isEnabled(); }));
        QCOMPARE(edit->bankField()->selectedId(), std::optional<qint64>(2));
        edit->bankField()->clearButton()->click();
        QVERIFY(saveAndWait(edit));
        QCOMPARE(repo_->updated.size(), 1);
        QCOMPARE(repo_->updated.first().bankID, std::nullopt);
        QCOMPARE(repo_->updated.first().bankCardNumber,
                 std::optional<QString>(QStringLiteral("6037991234567890")));
    }

    // An edit: the save waits for the account; the loaded account's bank is kept even when the bank list
    // arrives after it; the save sends the same account back under its id.
    void editLoadedAndSaved() {
        banks_->fetchBanks.hold = std::make_shared<Pending<bool>>();
        repo_->fetch.reply = std::make_shared<Pending<FundAccountDetails>>();
        FundAccountFormScreen* form = open(12);
        QCOMPARE(form->title(), QStringLiteral("ویرایش حساب"));
        QVERIFY(!form->canSave());
        repo_->fetch.reply->resolve(storedAccount());
        QVERIFY(spinUntil([&] { return form->isLoaded(); }));
        QVERIFY(form->canSave());
        QCOMPARE(form->cardNumberEdit()->text(), QStringLiteral("6037 9912 3456 7890"));
        QCOMPARE(form->shebaEdit()->text(), QStringLiteral("IR120170000000123456789012"));
        QCOMPARE(form->accountNumberEdit()->text(), QStringLiteral("0101234567001"));
        QCOMPARE(form->auditLines().size(), 1);
        banks_->fetchBanks.hold->resolve(true);
        QVERIFY(spinUntil([&] { return !form->bankField()->statusText(); }));
        QCOMPARE(form->bankField()->comboBox()->currentText(), QStringLiteral("ملت"));
        const std::optional<FundAccount> saved = saveAndWait(form);
        QVERIFY(saved);
        QCOMPARE(repo_->updated.size(), 1);
        QCOMPARE(QString::fromStdString(toJson(repo_->updated.first()).dump()),
                 QStringLiteral(
                     R"({"id":12,"title":"حساب جاری ملت","bankID":2,"bankAccountNumber":"0101234567001",)"
                     R"("bankCardNumber":"6037991234567890","bankSheba":"120170000000123456789012"})"));
        QVERIFY(!saved->statistics);
    }

    // Read-only: no save button; an account without bank and numbers shows "—" in each, the bank as the
    // read-only text field; with a bank, the drop-down greyed.
    void readOnly_data() {
        QTest::addColumn<bool>("empty");
        QTest::newRow("empty account") << true;
        QTest::newRow("full account") << false;
    }
    void readOnly() {
        QFETCH(bool, empty);
        if (empty) {
            FundAccountDetails bare;
            bare.id = 12;
            bare.title = QStringLiteral("صندوق نقدی");
            repo_->details[12] = bare;
        }
        FundAccountFormScreen* form = open(12, true);
        QVERIFY(spinUntil([&] { return form->loader()->state() == FutureLoaderBase::State::shown; }));
        QCOMPARE(form->title(), QStringLiteral("جزییات حساب"));
        QVERIFY(!form->saveButton());
        QVERIFY(form->titleEdit()->isReadOnly());
        QCOMPARE(formFieldOf(form->titleEdit())->labelText(), QStringLiteral("عنوان"));
        QCOMPARE(form->emptyBankEdit()->isVisibleTo(form), empty);
        QCOMPARE(form->bankField()->isVisibleTo(form), !empty);
        QVERIFY(!form->bankField()->comboBox()->isEnabled());
        for (QLineEdit* edit : {form->cardNumberEdit(), form->accountNumberEdit(), form->shebaEdit()})
            QCOMPARE(edit->text() == QStringLiteral("—"), empty);
        if (empty)
            QCOMPARE(form->emptyBankEdit()->text(), QStringLiteral("—"));
    }

    // A failed save is reported and the form stays open with what was typed.
    void failedSave() {
        repo_->saving.error =
            ApiException(422, QStringLiteral("بانک انتخاب‌شده یافت نشد."));
        FundAccountFormScreen* form = open(std::nullopt);
        typeInto(form->titleEdit(), QStringLiteral("ملت"));
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return kit_->messages()->current().has_value(); }));
        QCOMPARE(kit_->messages()->current()->text,
                 QStringLiteral("بانک انتخاب‌شده یافت نشد."));
        QVERIFY(!outcome_->isDone());
        QCOMPARE(form->titleEdit()->text(), QStringLiteral("ملت"));
    }

    // Each awaited call with the form gone while it waits (its route closed, or every route replaced), then
    // the wait ending well or badly: nothing touches the deleted form, nothing is shown or reported.
    void lifetime_data() {
        addLifetimeRows<AccountFormWaiting>("waiting", {{AccountFormWaiting::load, "load"},
                                                        {AccountFormWaiting::saveNew, "save new"},
                                                        {AccountFormWaiting::saveEdited, "save edited"}});
    }
    void lifetime() {
        QFETCH(AccountFormWaiting, waiting);
        QFETCH(ScreenEnd, end);
        QFETCH(bool, succeeds);
        auto reporter = std::make_shared<RecordingCrashReporter>();
        const auto installedReporter = installCrashReporter(reporter);
        auto details = std::make_shared<Pending<FundAccountDetails>>();
        auto save = std::make_shared<Pending<bool>>();
        FundAccountFormScreen* form = nullptr;
        if (waiting == AccountFormWaiting::load) {
            repo_->fetch.reply = details;
            form = open(12);
            QVERIFY(spinUntil([&] { return details->isAwaited(); }));
        } else {
            form = open(waiting == AccountFormWaiting::saveNew ? std::nullopt : std::optional<qint64>(12));
            QVERIFY(spinUntil([&] { return form->isNew() || form->isLoaded(); }));
            typeInto(form->titleEdit(), QStringLiteral(" تازه"));
            repo_->saving.hold = save;
            form->saveButton()->click();
            QVERIFY(spinUntil([&] { return save->isAwaited(); }));
        }
        QVERIFY(endScreen(*kit_, form, end));
        if (waiting == AccountFormWaiting::load) {
            if (succeeds)
                details->resolve(storedAccount());
            else
                details->reject(ApiException(500, QStringLiteral("خطای سرور")));
        } else if (succeeds) {
            save->resolve(true);
        } else {
            save->reject(ApiException(500, QStringLiteral("خطای سرور")));
        }
        settleAfterWait();
        QVERIFY(reporter->reports.isEmpty());
        QVERIFY(!kit_->messages()->current());
    }
};

PELVORA_TEST(TestFundAccountFormScreen)
#include "tst_fund_account_form_screen.moc"
