#include "features/ledger/deposits/deposit_form_screen.h"
#include "ui_kit/feedback/kit_texts.h"

#include "core/base/di_container.h"
#include "core/l10n/date_text.h"
#include "core/l10n/format_error.h"
#include "core/l10n/money_input.h"
#include "features/ledger/ledger_texts.h"
#include "features/members/picker/member_select_field.h"
#include "model/funds/fund_account_category.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/fields/month_range_picker.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/navigation/navigator.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>

#include <stdexcept>

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

const QString totalAmountLabel = QStringLiteral("مبلغ کل");

FormPage::Options depositFormOptions(const DepositFormArgs& args) {
    const FormMode mode = formModeOf(args.depositId.has_value(), args.readOnly);
    const bool approving = mode == FormMode::create && args.requestId.has_value();
    return {mode, depositFormTitle(mode, args.withdrawal), depositFormSaveLabel(mode, approving),
            mode == FormMode::create ? args.requestId : std::nullopt};
}

} // namespace

DepositFormUseCases DepositFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetDepositUseCase>(), *c.get<SaveDepositUseCase>(), *c.get<GetCurrencyUseCase>(),
            AccountDropdownUseCases::fromContainer(), MemberPickerUseCases::fromContainer()};
}

DepositFormScreen::DepositFormScreen(DepositFormUseCases useCases, DepositFormArgs args, QWidget* parent)
    : FormPage(depositFormOptions(args), parent), useCases_(std::move(useCases)), args_(std::move(args)) {
    setObjectName(QStringLiteral("depositFormScreen"));
    currency_ = useCases_.getCurrency();
    buildFields();
    if (isNew()) {
        applyValues(newDepositFormValues(currency_, args_.presetMember, args_.request, jalaliToday()));
        finishForm();
        return;
    }
    const GetDepositUseCase getDeposit = useCases_.getDeposit;
    const FundId fundId(args_.fundId);
    const qint64 depositId = *args_.depositId;
    finishLoadingForm<DepositDetails>(
        [getDeposit, fundId, depositId] { return getDeposit(fundId, depositId); },
        [this](const DepositDetails& details) { fillDepositForm(details); });
}

DepositFormScreen::~DepositFormScreen() = default;

void DepositFormScreen::buildFields() {
    const bool readOnly = isReadOnly();
    const bool withdrawal = args_.withdrawal;
    ResponsiveGrid* grid = this->grid();
    QWidget* cells = grid->parentWidget();
    QPointer<DepositFormScreen> self(this);

    MemberSelectFieldOptions member;
    member.label = depositFormMemberLabel(withdrawal);
    member.fundId = args_.fundId;
    member.members = useCases_.members;
    member.filter.withdrawn = false;
    member.selection = members_;
    member.single = false;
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

    AccountDropdownField::Options account;
    account.label = ltx::account;
    account.validationMessage = kit_texts::chooseAccount;
    account.fundId = args_.fundId;
    account.category = withdrawal ? FundAccountCategory::withdrawal : FundAccountCategory::deposit;
    // An existing record gives its own account once loaded; until then none of the accounts (0) is given,
    // so that nothing is remembered for it.
    if (!isNew())
        account.selectedId = 0;
    account.readOnly = readOnly;
    if (!readOnly)
        account.listener = [self](std::optional<FundAccountRef> chosen) {
            if (self)
                self->account_ = std::move(chosen);
        };
    account_field_ = new AccountDropdownField(std::move(account), useCases_.accounts, cells);
    account_field_->setObjectName(QStringLiteral("fundAccount"));
    validator().add(account_field_->formField());
    grid->addWidget(account_field_);

    // The amount and, with several members, the total, 12 apart.
    amount_ = new MoneyField(kit_texts::amount, currency_, false, cells);
    amount_->setObjectName(QStringLiteral("amount"));
    amount_->setRequiredMessage(kit_texts::enterAmount);
    addField(amount_, true);
    amount_->lineEdit()->setReadOnly(readOnly);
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
    amountRow->addWidget(amount_, 1);
    amountRow->addWidget(totalField_, 1);
    grid->addWidget(amountCell);

    // Changed through the picker only: no clear button, so it always holds a date.
    paymentDate_ = new JalaliDateField({depositFormDateLabel(withdrawal), false, readOnly, false}, cells);
    paymentDate_->setObjectName(QStringLiteral("paymentDate"));
    grid->addWidget(paymentDate_);

    if (!withdrawal) {
        months_ = new MonthRangeField({}, readOnly, cells);
        months_->setObjectName(QStringLiteral("forDate"));
        grid->addWidget(months_);
    }

    const EntryNotes notes = addTrackingCodeAndDescription(510);
    trackingCode_ = notes.trackingCode;
    description_ = notes.description;

    updateTotal();
}

DepositFormValues DepositFormScreen::values() const {
    DepositFormValues v;
    v.members = *members_;
    v.amount = amount_->lineEdit()->text();
    v.paymentDate = paymentDate_->text();
    if (months_)
        v.months = months_->range();
    v.trackingCode = trackingCode_->text();
    v.description = description_->toPlainText();
    return v;
}

void DepositFormScreen::applyValues(const DepositFormValues& v) {
    members_ = std::make_shared<QList<MemberBrief>>(v.members);
    member_->setSelection(members_);
    amount_->lineEdit()->setText(v.amount);
    paymentDate_->setText(v.paymentDate);
    if (months_)
        months_->setRange(v.months);
    setServerText(trackingCode_, v.trackingCode);
    setServerText(description_, v.description);
    updateTotal();
}

void DepositFormScreen::fillDepositForm(const DepositDetails& details) {
    applyValues(depositFormFill(details, currency_, isReadOnly()));
    account_field_->setSelectedId(details.fundAccountID);
    setAuditStamps(details.audit);
}

void DepositFormScreen::updateTotal() {
    const int count = static_cast<int>(members_->size());
    totalField_->setVisible(depositTotalShown(count));
    total_->setText(depositTotalText(currency_, amount_->lineEdit()->text(), count));
}

QCoro::Task<void> DepositFormScreen::save() {
    const DepositFormValues v = values();
    const QList<MemberBrief> members = v.members;
    const std::optional<FundAccountRef> account = account_;
    DepositSaveBody body;
    try {
        body = depositSaveBody(v, args_.withdrawal, args_.depositId, account ? account->id : 0);
    } catch (const FormatError&) {
        showErrorSnackBar(this, kit_texts::unreadableAmountOrDate);
        co_return;
    } catch (const std::out_of_range&) {
        showErrorSnackBar(this, kit_texts::unreadableAmountOrDate);
        co_return;
    }
    const SaveDepositUseCase saveDeposit = useCases_.save;
    auto saving = saveDeposit(FundId(args_.fundId), body.deposit, body.memberIds, handOverRequestId());
    auto guardedSaving = guarded(this, std::move(saving));
    const std::optional<qint64> savedId = co_await std::move(guardedSaving);
    if (!savedId)
        co_return;
    closeWithResult(this, Result(depositSavedRow(std::move(body), *savedId, members, account)));
}

} // namespace pelvora
