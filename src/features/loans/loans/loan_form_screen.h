#pragma once

#include "api/loans/loan_use_cases.h"
#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/loans/loan_routes.h"
#include "features/loans/loans/loan_form_body.h"
#include "ui_kit/forms/record_form_page.h"

#include <QList>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;

namespace pelvora {

class MemberSelectField;

struct LoanFormUseCases {
    GetLoanUseCase getLoan;
    SaveLoanUseCase save;
    GetCurrencyUseCase getCurrency;
    AccountDropdownUseCases accounts;
    MemberPickerUseCases members{};
    static LoanFormUseCases fromContainer();
};

// `LoanFormScreen`: grants a loan (with its fee and its installment plan), edits one, or shows one
// read-only, on the form skeleton. The plan fields follow the rules of loan_plan_fields.h at every change;
// an edit that changes the schedule asks first, one that changes nothing closes without a call; a 434 on an
// edit reloads the loan before it is reported. Closes with the saved row.
class LoanFormScreen : public RecordFormPage<LoanFormUseCases, LoanFormRequest, LoanDetails, LoanListItem> {
    Q_OBJECT
public:
    LoanFormScreen(LoanFormUseCases useCases, LoanFormRequest args, QWidget* parent = nullptr);

    const LoanPlanFields& planFields() const { return plan_; }
    const std::optional<LoadedLoan>& loaded() const { return loaded_; }
    bool emergency() const { return emergency_; }
    // What the save reads from the fields now.
    LoanFormInput input() const;

    MemberSelectField* memberField() const { return member_; }
    MoneyField* amountField() const { return amount_; }
    CheckboxRow* emergencyBox() const { return emergencyBox_; }
    AccountDropdownField* loanAccountField() const { return loanAccount_; }
    AccountDropdownField* installmentsAccountField() const { return installmentsAccount_; }
    JalaliDateField* lendingDateField() const { return lendingDate_; }
    MoneyField* feeField() const { return fee_; }
    AccountDropdownField* feeAccountField() const { return feeAccount_; }
    FormField* countField() const { return countField_; }
    QLineEdit* countEdit() const { return count_; }
    MoneyField* regularField() const { return regular_; }
    MoneyField* oddField() const { return odd_; }
    CheckboxRow* lastBox() const { return lastBox_; }
    FormField* intervalField() const { return intervalField_; }
    QComboBox* intervalBox() const { return interval_; }
    // The due date of a single installment (editable, with its clear button) and the computed last due date
    // of a plan (shown only).
    JalaliDateField* singleDueField() const { return singleDue_; }
    JalaliDateField* lastDueField() const { return lastDue_; }

    // The user's edits of the plan fields (what the field signals run).
    void editLoanAmount(const QString& text);
    void editCount(const QString& text);
    void editRegular(const QString& text);
    void editOdd(const QString& text);
    void chooseInterval(LoanInstallmentInterval interval);
    void setOddLast(bool last);

protected:
    QCoro::Task<LoanDetails> fetchRecord() override;
    void fillRecord(const LoanDetails& details) override;
    QCoro::Task<void> save() override;
    bool checkForm() override;

private:
    // The fields in their order, each step below in turn.
    void buildFields();
    void buildBorrowerField();
    void buildAmountFields();
    void buildLoanAccountFields();
    void buildDateAndFeeFields();
    void buildInstallmentFields();
    void buildOddInstallmentField();
    void buildPlanFields();
    // One of the loan's accounts: "<label> را انتخاب کنید." when none is chosen, `chosen` told the user's
    // choice.
    FormAccountField loanAccountField(const QString& objectName, const QString& label, const QString& note,
                                      FundAccountCategory category, AccountListener chosen) const;
    // The plan's texts into the fields, then which fields are shown.
    void showPlan();
    void updateShape();
    void rebuildIntervals();

    std::shared_ptr<QList<MemberBrief>> members_ = std::make_shared<QList<MemberBrief>>();
    LoanPlanFields plan_;
    bool emergency_ = false;
    std::optional<FundAccountRef> loanAccountRef_;
    std::optional<qint64> installmentsAccountId_;
    std::optional<qint64> feeAccountId_;
    std::optional<LoadedLoan> loaded_;
    int syncing_ = 0; // the form writes its fields: their change signals are not edits

    MemberSelectField* member_ = nullptr;
    MoneyField* amount_ = nullptr;
    CheckboxRow* emergencyBox_ = nullptr;
    AccountDropdownField* loanAccount_ = nullptr;
    AccountDropdownField* installmentsAccount_ = nullptr;
    QLabel* installmentsNote_ = nullptr;
    JalaliDateField* lendingDate_ = nullptr;
    MoneyField* fee_ = nullptr;
    AccountDropdownField* feeAccount_ = nullptr;
    QWidget* feeAccountCell_ = nullptr;
    QLabel* feeNote_ = nullptr;
    QLineEdit* count_ = nullptr;
    FormField* countField_ = nullptr;
    MoneyField* regular_ = nullptr;
    MoneyField* odd_ = nullptr;
    CheckboxRow* lastBox_ = nullptr;
    QWidget* oddCell_ = nullptr;
    QComboBox* interval_ = nullptr;
    FormField* intervalField_ = nullptr;
    JalaliDateField* singleDue_ = nullptr;
    JalaliDateField* lastDue_ = nullptr;
    QWidget* planRow_ = nullptr;
};

} // namespace pelvora
