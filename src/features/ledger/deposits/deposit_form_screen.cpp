/*
 * Shows the form for a deposit or a withdrawal and carries it from its first values to the saved
 * row. The constructor builds the fields, fills them for a new entry and only then calls start; a
 * loaded record comes in through fillRecord. Both ways end in applyValues, and save reads the same
 * fields back through values, leaving the conversions to the form body's functions. The chosen
 * members live in one list held jointly with the member field, and the total and the save both
 * read it from there.
 */
#include "features/ledger/deposits/deposit_form_screen.h"
#include "ui_kit/feedback/kit_texts.h"

#include "core/base/di_container.h"
#include "core/l10n/date_text.h"
#include "core/l10n/money_input.h"
#include "features/ledger/ledger_texts.h"
#include "features/members/picker/member_select_field.h"
#include "model/funds/fund_account_category.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/fields/month_range_picker.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/server_text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

const QString totalAmountLabel = QStringLiteral("مبلغ کل");

// Works from the arguments alone, because the base class constructor receives it before this
// screen's own members exist.
FormPage::Options depositFormOptions(const DepositFormArgs& args) {
    const FormMode mode = formModeOf(args.depositId.has_value(), args.readOnly);
    // The request id is passed on only for a new entry; an edit or a view gets none even if the
    // arguments carry one.
    return recordFormOptions(mode, depositFormTitle(mode, args.withdrawal),
                             mode == FormMode::create ? args.requestId : std::nullopt);
}

} // namespace

DepositFormUseCases DepositFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetDepositUseCase>(), *c.get<SaveDepositUseCase>(), *c.get<GetCurrencyUseCase>(),
            AccountDropdownUseCases::fromContainer(), MemberPickerUseCases::fromContainer()};
}

DepositFormScreen::DepositFormScreen(DepositFormUseCases useCases, DepositFormArgs args, QWidget* parent)
    : RecordFormPage(std::move(useCases), std::move(args), &depositFormOptions, parent) {
    setObjectName(QStringLiteral("depositFormScreen"));
    buildFields();
    // Needs the fields built above, since applyValues writes into them. An edit or a view gets its
    // values later, from fillRecord.
    if (isNew())
        applyValues(newDepositFormValues(currency_, args_.presetMember, args_.request, jalaliToday()));
    start();
}

void DepositFormScreen::buildFields() {
    const bool readOnly = isReadOnly();
    const bool withdrawal = args_.withdrawal;
    ResponsiveGrid* grid = this->grid();
    QWidget* cells = grid->parentWidget();
    // Guards the member field's callback: once the screen is destroyed the pointer is null and the
    // callback does nothing.
    QPointer<DepositFormScreen> self(this);

    MemberSelectFieldOptions member;
    member.label = depositFormMemberLabel(withdrawal);
    member.fundId = args_.fundId;
    member.members = useCases_.members;
    member.filter.withdrawn = false;
    member.selection = members_;
    member.single = false;
    // Members can be chosen only while the entry is new. An edit keeps the record's member, so the
    // required mark is dropped along with the choice.
    member.readOnly = !isNew();
    member.requiredMark = isNew() ? QStringLiteral(" *") : QString();
    member.onChanged = [self] {
        if (self)
            self->updateTotal();
    };
    member_ = new MemberSelectField(std::move(member), cells);
    member_->setObjectName(QStringLiteral("member"));
    validator().add(member_->formField());
    grid->addWidget(member_);

    FormAccountField account;
    account.objectName = QStringLiteral("fundAccount");
    account.label = ltx::account;
    account.validationMessage = kit_texts::chooseAccount;
    account.fundId = args_.fundId;
    account.category = withdrawal ? FundAccountCategory::withdrawal : FundAccountCategory::deposit;
    // Keeps the whole account and not just its id, because the row returned after saving needs it
    // too.
    account.onChosen = [this](std::optional<FundAccountRef> chosen) { account_ = std::move(chosen); };
    account_field_ = addAccountField(std::move(account));

    // The amount and, with several members, the total, 12 apart.
    amount_ =
        addMoneyField(QStringLiteral("amount"), kit_texts::amount, currency_, false, kit_texts::enterAmount);
    // The total depends on the amount and on the member count, so a change of either one
    // recalculates it.
    connect(amount_->lineEdit(), &QLineEdit::textChanged, this, [this] { updateTotal(); });
    total_ = new QLineEdit(cells);
    total_->setObjectName(QStringLiteral("totalAmount"));
    total_->setReadOnly(true);
    totalField_ = new FormField(totalAmountLabel, total_, cells);
    totalField_->setEditable(false);
    auto* amountCell = new QWidget(cells);
    auto* amountRow = new QHBoxLayout(amountCell);
    amountRow->setContentsMargins(0, 0, 0, 0);
    amountRow->setSpacing(12);
    // Equal stretch gives both fields half of the row; while the total is hidden, the amount takes
    // the full width.
    amountRow->addWidget(amount_, 1);
    amountRow->addWidget(totalField_, 1);
    grid->addWidget(amountCell);

    // No clear button: it always holds a date.
    paymentDate_ = addDateField(QStringLiteral("paymentDate"), depositFormDateLabel(withdrawal));

    // A withdrawal has no month range, so code that uses `months_` has to check it for null first.
    if (!withdrawal) {
        months_ = new MonthRangeField({}, readOnly, cells);
        months_->setObjectName(QStringLiteral("forDate"));
        grid->addWidget(months_);
    }

    addEntryNotes(510);

    // Settles the total's visibility before any value arrives; it must come after the amount and
    // total fields are created.
    updateTotal();
}

DepositFormValues DepositFormScreen::values() const {
    DepositFormValues v;
    v.members = *members_;
    v.amount = amount_->lineEdit()->text();
    v.paymentDate = paymentDate_->text();
    if (months_)
        v.months = months_->range();
    v.trackingCode = trackingCodeEdit()->text();
    v.description = descriptionEdit()->toPlainText();
    return v;
}

void DepositFormScreen::applyValues(const DepositFormValues& v) {
    // The new list has to be handed to the member field at once. Otherwise the field would go on
    // holding the old list while values and updateTotal read the new one.
    members_ = std::make_shared<QList<MemberBrief>>(v.members);
    member_->setSelection(members_);
    amount_->lineEdit()->setText(v.amount);
    paymentDate_->setText(v.paymentDate);
    if (months_)
        months_->setRange(v.months);
    setServerText(trackingCodeEdit(), v.trackingCode);
    setServerText(descriptionEdit(), v.description);
    // Setting an unchanged amount text emits no signal, so a new member count alone would leave
    // the old total without this call.
    updateTotal();
}

QCoro::Task<DepositDetails> DepositFormScreen::fetchRecord() {
    // Dereferences the id unchecked, so it may run only for an existing record.
    return useCases_.getDeposit(FundId(args_.fundId), *args_.depositId);
}

void DepositFormScreen::fillRecord(const DepositDetails& details) {
    applyValues(depositFormFill(details, currency_, isReadOnly()));
    // The account is not among the form values, so applyValues does not cover it and it is
    // selected separately by id.
    account_field_->setSelectedId(details.fundAccountID);
    setAuditStamps(details.audit);
}

void DepositFormScreen::updateTotal() {
    const int count = static_cast<int>(members_->size());
    totalField_->setVisible(depositTotalShown(count));
    total_->setText(depositTotalText(currency_, amount_->lineEdit()->text(), count));
}

QCoro::Task<void> DepositFormScreen::save() {
    // The values and the account are copied before anything is awaited, so the row built after the
    // reply matches what was sent.
    const DepositFormValues v = values();
    const std::optional<FundAccountRef> account = account_;
    std::optional<DepositSaveBody> body = readEntry(
        [&] { return depositSaveBody(v, args_.withdrawal, args_.depositId, account ? account->id : 0); });
    // No body means the entry could not be read; nothing is sent and the form stays open.
    if (!body)
        co_return;
    const SaveDepositUseCase saveDeposit = useCases_.save;
    // Reads the body before the row builder below takes it over by move; in the opposite order a
    // moved-from record would be sent.
    auto saving = saveDeposit(FundId(args_.fundId), body->deposit, body->memberIds, handOverRequestId());
    auto closing = closeWithSaved(
        std::move(saving), [body = std::move(*body), members = v.members, account](qint64 savedId) mutable {
            return depositSavedRow(std::move(body), savedId, members, account);
        });
    co_await std::move(closing);
}

} // namespace pelvora
