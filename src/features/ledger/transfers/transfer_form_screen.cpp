#include "features/ledger/transfers/transfer_form_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/format_error.h"
#include "core/l10n/money_input.h"
#include "features/ledger/ledger_texts.h"
#include "model/funds/fund_account_category.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/navigation/navigator.h"

#include <QLineEdit>
#include <QPointer>

#include <stdexcept>

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

FormPage::Options transferFormOptions(const TransferFormArgs& args) {
    const FormMode mode = formModeOf(args.transferId.has_value(), args.readOnly);
    return {mode, transferFormTitle(mode), mode == FormMode::edit ? kit_texts::edit : QStringLiteral("ثبت"),
            std::nullopt};
}

} // namespace

TransferFormUseCases TransferFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetTransferUseCase>(), *c.get<SaveTransferUseCase>(), *c.get<GetCurrencyUseCase>(),
            AccountDropdownUseCases::fromContainer()};
}

TransferFormScreen::TransferFormScreen(TransferFormUseCases useCases, TransferFormArgs args, QWidget* parent)
    : FormPage(transferFormOptions(args), parent), useCases_(std::move(useCases)), args_(std::move(args)) {
    setObjectName(QStringLiteral("transferFormScreen"));
    currency_ = useCases_.getCurrency();
    buildFields();
    if (isNew()) {
        applyValues(newTransferFormValues(jalaliToday()));
        finishForm();
        return;
    }
    const GetTransferUseCase getTransfer = useCases_.getTransfer;
    const FundId fundId(args_.fundId);
    const qint64 transferId = *args_.transferId;
    finishLoadingForm<TransferDetails>(
        [getTransfer, fundId, transferId] { return getTransfer(fundId, transferId); },
        [this](const TransferDetails& details) { fillTransferForm(details); });
}

TransferFormScreen::~TransferFormScreen() = default;

AccountDropdownField* TransferFormScreen::accountField(const QString& label, const QString& key,
                                                       const QString& missing, bool source) {
    const bool readOnly = isReadOnly();
    QPointer<TransferFormScreen> self(this);
    AccountDropdownField::Options account;
    account.label = label;
    account.validationMessage = missing;
    account.fundId = args_.fundId;
    account.category = source ? FundAccountCategory::transferFrom : FundAccountCategory::transferTo;
    // An existing transfer gives its own accounts once loaded; until then none (0), so nothing is remembered.
    if (!isNew())
        account.selectedId = 0;
    account.readOnly = readOnly;
    if (!readOnly)
        account.listener = [self, source](std::optional<FundAccountRef> chosen) {
            if (self)
                (source ? self->from_ : self->to_) = std::move(chosen);
        };
    auto* field = new AccountDropdownField(std::move(account), useCases_.accounts, grid()->parentWidget());
    field->setObjectName(key);
    field->formField()->setRequired(!isReadOnly());
    validator().add(field->formField());
    grid()->addWidget(field);
    return field;
}

void TransferFormScreen::buildFields() {
    const bool readOnly = isReadOnly();
    ResponsiveGrid* grid = this->grid();
    QWidget* cells = grid->parentWidget();

    fromField_ = accountField(ltx::fromAccount, QStringLiteral("fundAccountFrom"),
                              QStringLiteral("حساب مبدا را انتخاب کنید."), true);
    toField_ = accountField(ltx::toAccount, QStringLiteral("fundAccountTo"),
                            QStringLiteral("حساب مقصد را انتخاب کنید."), false);

    amount_ = new MoneyField(kit_texts::amount, currency_, false, cells);
    amount_->setObjectName(QStringLiteral("amount"));
    amount_->setRequiredMessage(kit_texts::enterAmount);
    addField(amount_, true);
    amount_->lineEdit()->setReadOnly(readOnly);
    grid->addWidget(amount_);

    // Changed through the picker only: no clear button, so it always holds a date.
    date_ = new JalaliDateField({ltx::date, false, readOnly, false}, cells);
    date_->setObjectName(QStringLiteral("date"));
    date_->formField()->setRequired(!isReadOnly());
    grid->addWidget(date_);

    const EntryNotes notes = addTrackingCodeAndDescription(254);
    trackingCode_ = notes.trackingCode;
    description_ = notes.description;
}

TransferFormValues TransferFormScreen::values() const {
    return {amount_->lineEdit()->text(), date_->text(), trackingCode_->text(), description_->toPlainText()};
}

void TransferFormScreen::applyValues(const TransferFormValues& v) {
    amount_->lineEdit()->setText(v.amount);
    date_->setText(v.date);
    setServerText(trackingCode_, v.trackingCode);
    setServerText(description_, v.description);
}

void TransferFormScreen::fillTransferForm(const TransferDetails& details) {
    applyValues(transferFormFill(details, currency_, isReadOnly()));
    from_ = FundAccountRef(details.fundAccountFromID, QString());
    to_ = FundAccountRef(details.fundAccountToID, QString());
    fromField_->setSelectedId(details.fundAccountFromID);
    toField_->setSelectedId(details.fundAccountToID);
    setAuditStamps(details.audit);
}

QCoro::Task<void> TransferFormScreen::save() {
    const std::optional<FundAccountRef> from = from_;
    const std::optional<FundAccountRef> to = to_;
    const qint64 fromId = from ? from->id : 0;
    const qint64 toId = to ? to->id : 0;
    if (const std::optional<QString> same = transferAccountsError(fromId, toId)) {
        showErrorSnackBar(this, *same);
        co_return;
    }
    Transfer record;
    try {
        record = transferSaveRecord(values(), args_.transferId, fromId, toId);
    } catch (const FormatError&) {
        showErrorSnackBar(this, kit_texts::unreadableAmountOrDate);
        co_return;
    } catch (const std::out_of_range&) {
        showErrorSnackBar(this, kit_texts::unreadableAmountOrDate);
        co_return;
    }
    const SaveTransferUseCase saveTransfer = useCases_.save;
    auto saving = saveTransfer(FundId(args_.fundId), record);
    auto guardedSaving = guarded(this, std::move(saving));
    const std::optional<qint64> savedId = co_await std::move(guardedSaving);
    if (!savedId)
        co_return;
    closeWithResult(this, Result(transferSavedRow(std::move(record), *savedId, from, to)));
}

} // namespace pelvora
