/*
 * Declares the form screen for a single transfer, with the calls it depends on and the arguments
 * it is opened with. The base page drives the protected overrides: fetchRecord supplies the
 * details, fillRecord puts them into the fields, and save sends what the fields and the two
 * account members hold.
 */
#pragma once

#include "api/ledger/transfer_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/ledger/transfers/transfer_form_body.h"
#include "ui_kit/forms/record_form_page.h"

#include <optional>

namespace pelvora {

// Filled by position in fromContainer, so the order of the members must stay in step with the list
// there.
struct TransferFormUseCases {
    GetTransferUseCase getTransfer;
    SaveTransferUseCase save;
    GetCurrencyUseCase getCurrency;
    AccountDropdownUseCases accounts;
    static TransferFormUseCases fromContainer();
};

struct TransferFormArgs {
    qint64 fundId = 0;
    // None for a new transfer; otherwise the id that is loaded and handed on to the saved record.
    std::optional<qint64> transferId;
    bool readOnly = false;
};

// `TransferFormScreen`: books, edits or shows a transfer between two of the fund's accounts on the form
// skeleton; refuses the same account on both sides. Closes with the saved row.
class TransferFormScreen
    : public RecordFormPage<TransferFormUseCases, TransferFormArgs, TransferDetails, TransferListItem> {
    Q_OBJECT
public:
    TransferFormScreen(TransferFormUseCases useCases, TransferFormArgs args, QWidget* parent = nullptr);

    // The field texts as they stand; nothing is parsed or checked until a save.
    TransferFormValues values() const;
    const std::optional<FundAccountRef>& fromAccount() const { return from_; }
    const std::optional<FundAccountRef>& toAccount() const { return to_; }

    AccountDropdownField* fromField() const { return fromField_; }
    AccountDropdownField* toField() const { return toField_; }
    MoneyField* amountField() const { return amount_; }
    JalaliDateField* dateField() const { return date_; }

protected:
    QCoro::Task<TransferDetails> fetchRecord() override;
    void fillRecord(const TransferDetails& details) override;
    QCoro::Task<void> save() override;

private:
    void buildFields();
    void applyValues(const TransferFormValues& values);
    AccountDropdownField* accountField(const QString& label, const QString& key, const QString& missing,
                                       bool source);

    // The chosen sides, none until a dropdown reports a choice or a loaded record fills them;
    // these, not the dropdowns, are what a save uses.
    std::optional<FundAccountRef> from_;
    std::optional<FundAccountRef> to_;

    // Set once by buildFields during construction.
    AccountDropdownField* fromField_ = nullptr;
    AccountDropdownField* toField_ = nullptr;
    MoneyField* amount_ = nullptr;
    JalaliDateField* date_ = nullptr;
};

} // namespace pelvora
