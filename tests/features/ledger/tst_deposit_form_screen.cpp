// The deposit form on screen over the shared fakes: the total of several members, a request approved with
// its members and id, a withdrawal without months and with a negative amount, the remembered account (per
// category, and deleted since), the edit mode's loaded flag and a cached reply under the stale banner.
#include "core/l10n/money.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_form_screen.h"
#include "features/members/picker/member_select_field.h"
#include "support/fakes/fake_deposit_repository.h"
#include "support/fakes/fake_fund_account_repository.h"
#include "support/harness/fund_access.h"
#include "support/harness/kit_window.h"
#include "support/harness/member_briefs.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/stale_data_banner.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/fields/month_range_picker.h"
#include "ui_kit/forms/number_fields.h"

#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The record sits on account 2, not the first in the list, so an edit form that ignored the record
// and took the default account would be noticed. It has no tracking code, which readOnlyView
// relies on for its dash.
DepositDetails storedDeposit() {
    DepositDetails d;
    d.id = 70;
    d.fundAccountID = 2;
    d.memberID = 5;
    d.member = memberRefFrom(numberedMember(5));
    d.amount = 40000;
    d.paymentDate = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
    d.forDate = DepositMonths{JalaliDate(1403, 1, 1), JalaliDate(1403, 1, 31)};
    d.audit.createdBy = 9;
    d.audit.createdAt = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
    d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    return d;
}

} // namespace

// Fakes and window are fields because the form's use cases and the checks must work on the same
// objects. Each test calls open() first, and saveAndWait() then follows the route that open()
// stored.
class TestDepositFormScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    // Keeps what the form sent in its created and updated lists, which tells a test which of the
    // two calls a save made.
    std::shared_ptr<FakeDepositRepository> deposits_;
    std::shared_ptr<FakeFundAccountRepository> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    // Belongs to the form opened last: each open() replaces it, so an earlier form can no longer
    // be waited for.
    std::shared_ptr<RouteOutcome> outcome_;

    // Sets the fund id itself, so tests leave it out of their arguments. A blank page is pushed
    // first to lie under the form, which gives a pop something to return to.
    DepositFormScreen* open(DepositFormArgs args) {
        args.fundId = kFundId;
        kit_->navigator->pushRoute(new QWidget);
        DepositFormUseCases useCases{GetDepositUseCase(deposits_), SaveDepositUseCase(deposits_),
                                     GetCurrencyUseCase(settings_), AccountDropdownUseCases::over(accounts_)};
        auto* form = new DepositFormScreen(useCases, std::move(args));
        outcome_ = kit_->navigator->pushRoute(form)->outcome();
        KitWindow::settle();
        return form;
    }

    // Clicks save and waits in two steps, first for a recorded call or a closed route, then for
    // the route to close with its result. The recorded lists are not emptied here, so after an
    // earlier save in the same test the first wait would end at once.
    std::optional<DepositListItem> saveAndWait(DepositFormScreen* form) {
        form->saveButton()->click();
        spinUntil([this] {
            return outcome_->isDone() || !deposits_->created.isEmpty() || !deposits_->updated.isEmpty();
        });
        spinUntil([this] { return outcome_->isDone(); });
        // An empty result covers two cases: the form did not close in time, or it closed without a
        // row.
        if (!outcome_->isDone() || !outcome_->value())
            return std::nullopt;
        // any_cast needs the exact type and throws std::bad_any_cast if the form closes with
        // anything other than a DepositListItem.
        return std::any_cast<DepositListItem>(*outcome_->value());
    }

private slots:
    // Qt Test calls this before every test function, so records, errors and remembered accounts
    // from one test do not reach the next.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        deposits_ = std::make_shared<FakeDepositRepository>();
        accounts_ = std::make_shared<FakeFundAccountRepository>();
        // The tests build on this order: account 1 is the default as the first entry, 2 is a
        // choice that differs from it, and 9 is not in the list.
        accounts_->funds[kFundId] = {FundAccountRef(1, QStringLiteral("صندوق")),
                                     FundAccountRef(2, QStringLiteral("ملت"))};
        // The preferences start empty, and the tests then expect amounts in rials.
        settings_ = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    }
    // Takes the window down while the test still holds the fakes, before the next init() replaces
    // them.
    void cleanup() { kit_.reset(); }

    // The total is checked with isHidden(), which tells whether the field itself was hidden and
    // does not depend on its parents being on screen.
    void totalOfSeveralMembers() {
        DepositFormScreen* form = open({});
        QCOMPARE(form->title(), QStringLiteral("ثبت واریز"));
        form->memberField()->applyPicked({numberedMember(5), numberedMember(6)});
        form->amountField()->setAmount(100000);
        QVERIFY(!form->totalField()->isHidden());
        QCOMPARE(form->totalEdit()->text(), formatMoney(Currency::rial, 200000));
        // applyPicked() sets the whole choice instead of adding to it, so one member is left and
        // the total disappears.
        form->memberField()->applyPicked({numberedMember(5)});
        QVERIFY(form->totalField()->isHidden());

        // Two members saved: one POST with both ids, the row has no member (the list reloads).
        form->memberField()->applyPicked({numberedMember(5), numberedMember(6)});
        const std::optional<DepositListItem> row = saveAndWait(form);
        QVERIFY(row);
        QCOMPARE(deposits_->created.size(), 1);
        QCOMPARE(deposits_->created.first().memberIds, (QList<qint64>{5, 6}));
        QVERIFY(!deposits_->created.first().requestId);
        QCOMPARE(deposits_->created.first().deposit.fundAccountID, 1); // nothing remembered: the first
        QVERIFY(!row->member);
    }

    // The request fills the fields, while its id travels separately and must come out again with
    // the save. Both have to be set in the arguments. All three members go out in one created
    // entry.
    void approvingARequest() {
        DepositRequestContent request;
        request.members = {{5, 105, QStringLiteral("علی"), QStringLiteral("احمدی")},
                           {6, 106, QStringLiteral("مینا"), QStringLiteral("رضایی")},
                           {7, 107, QStringLiteral("رضا"), QStringLiteral("کاظمی")}};
        request.amount = 100000;
        request.paymentDate = JalaliDate(1403, 2, 5);
        request.months = QList<JalaliDate>{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 31)};
        request.trackingCode = QStringLiteral("TR-77");
        request.description = QStringLiteral("از درخواست");
        DepositFormArgs args;
        args.requestId = 31;
        args.request = request;
        DepositFormScreen* form = open(args);
        QCOMPARE(form->saveButton()->text(), QStringLiteral("تاییـد"));
        QCOMPARE(form->members().size(), 3);
        QCOMPARE(form->amountField()->amount(), std::optional<qint64>(100000));
        QCOMPARE(form->totalEdit()->text(), formatMoney(Currency::rial, 300000));
        QCOMPARE(form->paymentDateField()->text(), QStringLiteral("1403/02/05"));
        // The range holds its first and last day, so three months still count as 2.
        QCOMPARE(form->monthsField()->range().size(), 2);
        QCOMPARE(form->trackingCodeEdit()->text(), QStringLiteral("TR-77"));
        // The request does have a description; the form leaves it out and starts with an empty
        // field.
        QVERIFY(form->descriptionEdit()->toPlainText().isEmpty());
        QVERIFY(saveAndWait(form));
        QCOMPARE(deposits_->created.first().requestId, std::optional<qint64>(31));
        QCOMPARE(deposits_->created.first().memberIds, (QList<qint64>{5, 6, 7}));
    }

    // The members list's member: one member, so the row comes back with the reply's id and the member.
    void withdrawalForPresetMember() {
        // Only the amount is entered below. The member is preset, the date starts at today and the
        // account at the first in the list, so the save passes the required fields.
        DepositFormArgs args;
        args.withdrawal = true;
        args.presetMember = numberedMember(5);
        DepositFormScreen* form = open(args);
        QCOMPARE(form->title(), QStringLiteral("ثبت برداشت"));
        // A withdrawal form has no months field at all, so the getter returns null and callers
        // must check it before use.
        QVERIFY(!form->monthsField());
        QCOMPARE(form->memberField()->labelText(), QStringLiteral("برداشت\u200Aکننده *"));
        form->amountField()->setAmount(30000);
        const std::optional<DepositListItem> row = saveAndWait(form);
        QVERIFY(row);
        const Deposit& sent = deposits_->created.first().deposit;
        // The user types 30000 and the sign is turned on the way out, so the amount field itself
        // stays positive.
        QCOMPARE(sent.amount, -30000);
        QVERIFY(!sent.forDate);
        QCOMPARE(row->id, deposits_->createdId);
        QCOMPARE(row->memberID, 5);
        QCOMPARE(row->member->membershipNumber, 105);
    }

    // One click must report both missing fields, not stop at the first. The form stays open, so
    // this test settles the window instead of waiting for a result with saveAndWait().
    void requiredFields() {
        DepositFormScreen* form = open({});
        form->saveButton()->click();
        KitWindow::settle();
        QVERIFY(deposits_->created.isEmpty());
        QCOMPARE(form->memberField()->formField()->errorText(),
                 std::optional<QString>(QStringLiteral("واریز\u200Aکننده را انتخاب کنید.")));
        QCOMPARE(form->amountField()->errorText(),
                 std::optional<QString>(QStringLiteral("مبلغ را وارد کنید.")));
    }

    // A deposit form's choice is remembered for deposits of this fund only.
    void rememberedPerCategory() {
        DepositFormScreen* deposit = open({});
        // The form is popped without a save, so finding account 2 again below shows that the
        // choice is remembered when it is made.
        deposit->accountField()->choose(2);
        KitWindow::settle();
        QCOMPARE(deposit->account()->id, 2);
        kit_->navigator->pop();
        KitWindow::settle();

        DepositFormScreen* again = open({});
        QCOMPARE(again->accountField()->selectedId(), std::optional<qint64>(2));
        kit_->navigator->pop();
        KitWindow::settle();

        DepositFormArgs args;
        args.withdrawal = true;
        DepositFormScreen* withdrawal = open(args);
        // Nothing is remembered for withdrawals, so the field falls back to the first account, 1,
        // although deposits of the same fund remember 2.
        QCOMPARE(withdrawal->accountField()->selectedId(), std::optional<qint64>(1));
    }

    // The remembered entry is keyed by category and fund, and its account 9 is not among 1 and 2.
    // The field then stays empty rather than falling back to the first account as it does with
    // nothing remembered, so the user has to choose.
    void rememberedAccountDeleted() {
        accounts_->remembered[qMakePair(int(FundAccountCategory::deposit), kFundId)] = 9;
        DepositFormScreen* form = open({});
        QVERIFY(!form->accountField()->selectedId());
        // Member and amount are filled in so that the account is what holds the save back.
        form->memberField()->applyPicked({numberedMember(5)});
        form->amountField()->setAmount(1000);
        form->saveButton()->click();
        KitWindow::settle();
        QVERIFY(deposits_->created.isEmpty());
        QCOMPARE(form->accountField()->formField()->errorText(),
                 std::optional<QString>(QStringLiteral("حساب را انتخاب کنید.")));
    }

    void editWaitsForTheRecord() {
        deposits_->details.insert(70, storedDeposit());
        // The hold must be in place before open(), which starts the fetch; it keeps the form in
        // its loading state until resolve() is called.
        deposits_->fetch.hold = std::make_shared<Pending<bool>>();
        DepositFormArgs args;
        args.depositId = 70;
        DepositFormScreen* form = open(args);
        QCOMPARE(form->title(), QStringLiteral("ویرایش واریز"));
        // Saving stays off until the record has arrived, since the fields do not hold its values
        // yet.
        QVERIFY(!form->saveButton()->isEnabled());
        deposits_->fetch.hold->resolve(true);
        QVERIFY(spinUntil([form] { return form->isLoaded(); }));
        QVERIFY(form->saveButton()->isEnabled());
        QCOMPARE(form->members().first().id, 5);
        QCOMPARE(form->amountField()->amount(), std::optional<qint64>(40000));
        // The label has no " *" here, unlike on a new entry.
        QCOMPARE(form->memberField()->labelText(), QStringLiteral("واریز\u200Aکننده"));
        // The account is waited for on its own, because a loaded record does not mean that the
        // account field has its entry yet.
        QVERIFY(spinUntil([form] { return form->account().has_value(); }));
        QCOMPARE(form->account()->id, 2);
        QCOMPARE(form->auditLines().size(), 1);

        form->amountField()->setAmount(45000);
        const std::optional<DepositListItem> row = saveAndWait(form);
        QVERIFY(row);
        QVERIFY(deposits_->created.isEmpty());
        // An edit must go through the update call with the record's id; the empty created list
        // above proves that no second record was made.
        QCOMPARE(deposits_->updated.first().id, 70);
        QCOMPARE(deposits_->updated.first().amount, 45000);
        QCOMPARE(row->id, 70);
        QCOMPARE(row->memberID, 5);
        // An edit gave the field its account: nothing is remembered.
        QVERIFY(accounts_->remembered.isEmpty());
    }

    // The fake's details are left empty, so the 40000 in the form can only come from the record
    // carried inside the exception. Such a reply counts as loaded: the form can be saved, and the
    // banner tells the user that the data is old.
    void cachedReplyUnderStaleBanner() {
        deposits_->fetch.error =
            ApiException(0, QStringLiteral("اتصال برقرار نشد."), std::nullopt, std::any(storedDeposit()));
        DepositFormArgs args;
        args.depositId = 70;
        DepositFormScreen* form = open(args);
        QVERIFY(spinUntil([form] { return form->isLoaded(); }));
        QVERIFY(form->saveButton()->isEnabled());
        QCOMPARE(form->amountField()->amount(), std::optional<qint64>(40000));
        QVERIFY(spinUntil([form] { return !form->findChildren<StaleDataBanner*>().isEmpty(); }));
    }

    // The wait is for the members, as they are filled from the record. The save button does not
    // exist in this mode, so saveButton() returns null, and the unset tracking code shows as a
    // dash.
    void readOnlyView() {
        deposits_->details.insert(70, storedDeposit());
        DepositFormArgs args;
        args.depositId = 70;
        args.readOnly = true;
        DepositFormScreen* form = open(args);
        QVERIFY(spinUntil([form] { return !form->members().isEmpty(); }));
        QCOMPARE(form->title(), QStringLiteral("جزییات واریز"));
        QVERIFY(!form->saveButton());
        QCOMPARE(form->trackingCodeEdit()->text(), QStringLiteral("—"));
        QVERIFY(form->trackingCodeEdit()->isReadOnly());
    }
};

// As in the other test, the moc output included below must come after the class it describes.
PELVORA_TEST(TestDepositFormScreen)
#include "tst_deposit_form_screen.moc"
