#pragma once

#include "api/funds/fund_account_use_cases.h"
#include "features/ledger/accounts/fund_account_form_body.h"
#include "ui_kit/forms/record_form_page.h"

#include <memory>
#include <optional>

namespace pelvora {

class BankDropdownField;
class BankRepository;
class FormField;
class RemoteImageCache;

struct FundAccountFormUseCases {
    GetFundAccountUseCase getAccount;
    SaveFundAccountUseCase save;
    // The bank field's list and logos; null: no bank list or logo loads.
    std::shared_ptr<BankRepository> banks = nullptr;
    RemoteImageCache* images = nullptr;
    static FundAccountFormUseCases fromContainer();
};

struct FundAccountFormArgs {
    qint64 fundId = 0;
    std::optional<qint64> accountId; // none: a new account
    bool readOnly = false;
};

// `FundAccountFormScreen`: adds a bank account to a fund, edits one, or shows one read-only, on the form
// skeleton: the title (required), the bank, the card number, the account number and the IBAN, whose
// formatters turn Persian and Arabic-Indic digits into Latin ones. Closes with the saved account.
class FundAccountFormScreen
    : public RecordFormPage<FundAccountFormUseCases, FundAccountFormArgs, FundAccountDetails, FundAccount> {
    Q_OBJECT
public:
    FundAccountFormScreen(FundAccountFormUseCases useCases, FundAccountFormArgs args,
                          QWidget* parent = nullptr);

    FundAccountFormValues values() const;

    QLineEdit* titleEdit() const { return title_; }
    BankDropdownField* bankField() const { return bank_; }
    // The read-only form of an account without a bank shows this in place of the bank field.
    QLineEdit* emptyBankEdit() const { return emptyBank_; }
    QLineEdit* cardNumberEdit() const { return card_; }
    QLineEdit* accountNumberEdit() const { return accountNumber_; }
    QLineEdit* shebaEdit() const { return sheba_; }

protected:
    QCoro::Task<FundAccountDetails> fetchRecord() override;
    void fillRecord(const FundAccountDetails& account) override;
    QCoro::Task<void> save() override;

private:
    void buildFields();

    std::optional<qint64> bankId_;

    QLineEdit* title_ = nullptr;
    BankDropdownField* bank_ = nullptr;
    QLineEdit* emptyBank_ = nullptr;
    FormField* emptyBankField_ = nullptr;
    QLineEdit* card_ = nullptr;
    QLineEdit* accountNumber_ = nullptr;
    QLineEdit* sheba_ = nullptr;
};

} // namespace pelvora
