#pragma once

#include "api/loans/installment_form_data.h"
#include "api/loans/installments/installment_use_cases.h"
#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/loans/installment_routes.h"
#include "features/loans/installments/installment_adjustment.h"
#include "features/loans/installments/installment_form_body.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "ui_kit/forms/record_form_page.h"

#include <QList>

#include <memory>
#include <optional>

namespace pelvora {

class LoanPickerField;
class MemberSelectField;

struct InstallmentFormUseCases {
    GetInstallmentFormDataUseCase getFormData;
    SaveInstallmentUseCase save;
    GetCurrencyUseCase getCurrency;
    AccountDropdownUseCases accounts;
    MemberLoanPickerServices loanPicker; // the loan field's picker
    MemberPickerUseCases members{};      // the borrower field's picker
    static InstallmentFormUseCases fromContainer();
};

// `InstallmentFormScreen`: adds, edits or shows one installment of a loan on the form skeleton. When an
// edited installment's amount changes it asks whether to carry the difference to the following installments
// (or, after the last, into a new installment whose due date is picked) and sends that with the save. Closes
// with the saved row, its changedOtherInstallments set when others were changed too.
class InstallmentFormScreen : public RecordFormPage<InstallmentFormUseCases, InstallmentFormRequest,
                                                    InstallmentDetails, InstallmentListItem> {
    Q_OBJECT
public:
    InstallmentFormScreen(InstallmentFormUseCases useCases, InstallmentFormRequest request,
                          QWidget* parent = nullptr);

    InstallmentFormValues values() const;
    const std::optional<InstallmentDetails>& loadedInstallment() const { return loaded_; }

    MemberSelectField* memberField() const { return member_; }
    LoanPickerField* loanField() const { return loan_; }
    AccountDropdownField* accountField() const { return account_; }
    MoneyField* amountField() const { return amount_; }
    JalaliDateField* dueDateField() const { return dueDate_; }
    JalaliDateField* paymentDateField() const { return paymentDate_; }

protected:
    QCoro::Task<InstallmentDetails> fetchRecord() override;
    void fillRecord(const InstallmentDetails& details) override;
    QCoro::Task<void> save() override;

private:
    struct Adjustment {
        std::optional<QList<ScheduledInstallment>> others;
        std::optional<ScheduledInstallment> added;
        qint64 unmoved = 0;
    };
    void buildFields();
    void memberChanged();
    void setChosenLoan(const std::optional<MemberLoan>& loan);
    // The question and its answer: none when the save is called off.
    QCoro::Task<std::optional<Adjustment>> askAdjustment(const Installment& installment);

    std::shared_ptr<QList<MemberBrief>> members_ = std::make_shared<QList<MemberBrief>>();
    std::optional<MemberBrief> currentMember_;
    std::optional<MemberLoan> chosenLoan_;
    std::optional<InstallmentDetails> loaded_;

    MemberSelectField* member_ = nullptr;
    LoanPickerField* loan_ = nullptr;
    AccountDropdownField* account_ = nullptr;
    MoneyField* amount_ = nullptr;
    JalaliDateField* dueDate_ = nullptr;
    JalaliDateField* paymentDate_ = nullptr;
};

} // namespace pelvora
