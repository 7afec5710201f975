#pragma once

#include "features/requests/forms/request_form_page.h"

class QLineEdit;

namespace pelvora {

class CheckboxRow;
class FormField;
class LoanPickerField;
class MonthRangeField;

// `DepositRequestFormScreen`: a deposit into, or a withdrawal from, the savings of one or more members of
// the user's group; "مبلغ کل" beside the amount with several members.
class DepositRequestFormScreen : public RequestFormPage {
    Q_OBJECT
public:
    DepositRequestFormScreen(RequestFormUseCases useCases, RequestFormArgs args, bool withdrawal,
                             QWidget* parent = nullptr);
    bool isWithdrawal() const { return withdrawal_; }
    QLineEdit* totalEdit() const { return total_; }
    FormField* totalField() const { return totalField_; }
    MonthRangeField* monthsField() const { return months_; } // null for a withdrawal
    RequestFormValues values() const override;
    QString requestType() const override;
    RequestFormContents contents() const override;
    void updateTotal();

protected:
    void applyValues(const RequestFormValues& values) override;
    void membersChanged() override { updateTotal(); }

private:
    bool withdrawal_;
    QLineEdit* total_ = nullptr;
    FormField* totalField_ = nullptr;
    MonthRangeField* months_ = nullptr;
};

// `InstallmentRequestFormScreen`: the payment of an installment of a loan of the chosen borrower. In edit
// mode the loan comes from its summary (loadInstallmentRequestLoan) before the form may be saved.
class InstallmentRequestFormScreen : public RequestFormPage {
    Q_OBJECT
public:
    InstallmentRequestFormScreen(RequestFormUseCases useCases, RequestFormArgs args,
                                 QWidget* parent = nullptr);
    LoanPickerField* loanField() const { return loan_; }
    const std::optional<MemberLoan>& chosenLoan() const { return chosenLoan_; }
    RequestFormValues values() const override;
    QString requestType() const override;
    RequestFormContents contents() const override;
    // The summary of the content's loan into the borrower and loan fields.
    void fillLoanSummary(const LoanSummary& summary);

protected:
    void membersChanged() override;

private:
    void placeLoanField();

    LoanPickerField* loan_ = nullptr;
    std::optional<MemberLoan> chosenLoan_;
    std::optional<qint64> borrowerId_;
};

// `LoanRequestFormScreen`: a loan for one member of the user's group, with the "اضطراری" box.
class LoanRequestFormScreen : public RequestFormPage {
    Q_OBJECT
public:
    LoanRequestFormScreen(RequestFormUseCases useCases, RequestFormArgs args, QWidget* parent = nullptr);
    CheckboxRow* emergencyBox() const { return emergency_; }
    bool isEmergency() const { return emergencyValue_; }
    void setEmergency(bool on);
    RequestFormValues values() const override;
    QString requestType() const override;
    RequestFormContents contents() const override;

protected:
    void applyValues(const RequestFormValues& values) override;

private:
    CheckboxRow* emergency_ = nullptr;
    bool emergencyValue_ = false;
};

} // namespace pelvora
