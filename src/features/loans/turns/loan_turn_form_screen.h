#pragma once

#include "api/loans/turns/loan_turn_use_cases.h"
#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/loans/loan_turn_routes.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "features/loans/turns/loan_turn_form_body.h"
#include "ui_kit/forms/record_form_page.h"

#include <QList>

#include <memory>
#include <optional>

class QComboBox;

namespace pelvora {

class LoanPickerField;
class MemberSelectField;
class TurnDateField;

struct LoanTurnFormUseCases {
    GetLoanTurnUseCase getTurn;
    SaveLoanTurnUseCase save;
    GetCurrencyUseCase getCurrency;
    // Whether the next new turn starts in day mode ("turnHasDay").
    std::function<bool()> readTurnHasDay;
    MemberLoanPickerServices loanPicker; // the loan field's picker
    MemberPickerUseCases members{};      // the applicant field's picker
    static LoanTurnFormUseCases fromContainer();
};

// `LoanTurnFormScreen`: adds, edits or shows a loan turn on the form skeleton. A new turn is sent with the
// duplicate check; a duplicate (412) is asked about ("نوبت تکراری") and sent again without the check on
// "ثبت". Closes with the saved row, whose loan is the one kept (only while the status is "پرداخت شده").
class LoanTurnFormScreen
    : public RecordFormPage<LoanTurnFormUseCases, LoanTurnFormRequest, LoanTurnDetails, LoanTurnListItem> {
    Q_OBJECT
public:
    LoanTurnFormScreen(LoanTurnFormUseCases useCases, LoanTurnFormRequest args, QWidget* parent = nullptr);

    LoanTurnFormValues values() const;

    MemberSelectField* applicantField() const { return applicant_; }
    // Null for a new turn.
    QComboBox* statusBox() const { return status_; }
    // Null until a turn is loaded; shown while the status is "پرداخت شده".
    LoanPickerField* loanField() const { return loan_; }
    TurnDateField* dateField() const { return date_; }
    MoneyField* amountField() const { return amount_; }

    // The status dropdown's choice.
    void setStatus(const QString& status);

protected:
    QCoro::Task<LoanTurnDetails> fetchRecord() override;
    void fillRecord(const LoanTurnDetails& details) override;
    QCoro::Task<void> save() override;

private:
    void buildFields();
    void buildLoanField();
    void showLoanField();

    std::shared_ptr<QList<MemberBrief>> applicants_ = std::make_shared<QList<MemberBrief>>();
    std::optional<QString> statusValue_;
    std::optional<qint64> loadedLoanId_;
    std::optional<MemberLoan> chosenLoan_;

    MemberSelectField* applicant_ = nullptr;
    QComboBox* status_ = nullptr;
    QWidget* loanCell_ = nullptr;
    LoanPickerField* loan_ = nullptr;
    TurnDateField* date_ = nullptr;
    MoneyField* amount_ = nullptr;
};

} // namespace pelvora
