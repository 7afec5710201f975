/*
 * Runs the transfer form from laying out its fields to closing with the saved row. The constructor
 * builds the fields, gives a new form its starting values and then calls start; a stored transfer
 * comes in through fetchRecord and is written into the same fields by fillRecord. The account
 * dropdowns report into from_ and to_, and save takes the accounts from those two members while it
 * reads the other values back from the field texts. Parsing, the check of the two accounts and the
 * building of the row are left to the free functions of the form body.
 */
#include "features/ledger/transfers/transfer_form_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/money_input.h"
#include "features/ledger/ledger_texts.h"
#include "model/funds/fund_account_category.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/server_text.h"

#include <QLineEdit>

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

// One mode, derived from whether an id is present and from the read-only flag, picks both the page
// options and the title, so the two cannot disagree.
FormPage::Options transferFormOptions(const TransferFormArgs& args) {
    const FormMode mode = formModeOf(args.transferId.has_value(), args.readOnly);
    return recordFormOptions(mode, transferFormTitle(mode));
}

} // namespace

TransferFormUseCases TransferFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetTransferUseCase>(), *c.get<SaveTransferUseCase>(), *c.get<GetCurrencyUseCase>(),
            AccountDropdownUseCases::fromContainer()};
}

TransferFormScreen::TransferFormScreen(TransferFormUseCases useCases, TransferFormArgs args, QWidget* parent)
    : RecordFormPage(std::move(useCases), std::move(args), &transferFormOptions, parent) {
    setObjectName(QStringLiteral("transferFormScreen"));
    buildFields();
    // Must follow buildFields: applyValues writes through the field pointers, which are null until
    // then.
    if (isNew())
        applyValues(newTransferFormValues(jalaliToday()));
    start();
}

// Builds either side; source decides both the category of accounts offered and the member that
// receives the choice.
AccountDropdownField* TransferFormScreen::accountField(const QString& label, const QString& key,
                                                       const QString& missing, bool source) {
    FormAccountField account;
    account.objectName = key;
    account.label = label;
    account.validationMessage = missing;
    account.fundId = args_.fundId;
    account.category = source ? FundAccountCategory::transferFrom : FundAccountCategory::transferTo;
    // An empty choice is stored too, so it replaces an earlier account with none.
    account.onChosen = [this, source](std::optional<FundAccountRef> chosen) {
        (source ? from_ : to_) = std::move(chosen);
    };
    return addAccountField(std::move(account));
}

void TransferFormScreen::buildFields() {
    fromField_ = accountField(ltx::fromAccount, QStringLiteral("fundAccountFrom"),
                              QStringLiteral("حساب مبدا را انتخاب کنید."), true);
    toField_ = accountField(ltx::toAccount, QStringLiteral("fundAccountTo"),
                            QStringLiteral("حساب مقصد را انتخاب کنید."), false);

    amount_ =
        addMoneyField(QStringLiteral("amount"), kit_texts::amount, currency_, false, kit_texts::enterAmount);
    grid()->addWidget(amount_);
    // No clear button: it always holds a date.
    date_ = addDateField(QStringLiteral("date"), ltx::date);

    addEntryNotes(254);
}

TransferFormValues TransferFormScreen::values() const {
    // The order is that of the members of TransferFormValues; all four are strings, so a swap
    // would still compile.
    return {amount_->lineEdit()->text(), date_->text(), trackingCodeEdit()->text(),
            descriptionEdit()->toPlainText()};
}

void TransferFormScreen::applyValues(const TransferFormValues& v) {
    amount_->lineEdit()->setText(v.amount);
    date_->setText(v.date);
    setServerText(trackingCodeEdit(), v.trackingCode);
    setServerText(descriptionEdit(), v.description);
}

QCoro::Task<TransferDetails> TransferFormScreen::fetchRecord() {
    // Needs a transfer id, so it is meant for forms opened on a stored transfer.
    return useCases_.getTransfer(FundId(args_.fundId), *args_.transferId);
}

void TransferFormScreen::fillRecord(const TransferDetails& details) {
    applyValues(transferFormFill(details, currency_, isReadOnly()));
    // Both sides are set by id with an empty text, so save has its accounts even when the user
    // touches neither dropdown.
    from_ = FundAccountRef(details.fundAccountFromID, QString());
    to_ = FundAccountRef(details.fundAccountToID, QString());
    fromField_->setSelectedId(details.fundAccountFromID);
    toField_->setSelectedId(details.fundAccountToID);
    setAuditStamps(details.audit);
}

QCoro::Task<void> TransferFormScreen::save() {
    // Copied before anything is awaited, so the check, the record and the returned row all use the
    // same two accounts.
    const std::optional<FundAccountRef> from = from_;
    const std::optional<FundAccountRef> to = to_;
    // A side without a choice goes into the check and the record as id 0.
    const qint64 fromId = from ? from->id : 0;
    const qint64 toId = to ? to->id : 0;
    if (const std::optional<QString> same = transferAccountsError(fromId, toId)) {
        showErrorSnackBar(this, *same);
        co_return;
    }
    std::optional<Transfer> record =
        readEntry([&] { return transferSaveRecord(values(), args_.transferId, fromId, toId); });
    // An entry that could not be read ends the save here, before any request is made.
    if (!record)
        co_return;
    const SaveTransferUseCase saveTransfer = useCases_.save;
    // The request is made before the next statement moves the record into its callback; the other
    // way round it would be given a moved-from record.
    auto saving = saveTransfer(FundId(args_.fundId), *record);
    auto closing =
        closeWithSaved(std::move(saving), [record = std::move(*record), from, to](qint64 savedId) mutable {
            return transferSavedRow(std::move(record), savedId, from, to);
        });
    co_await std::move(closing);
}

} // namespace pelvora
