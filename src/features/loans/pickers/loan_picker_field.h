#pragma once

// `LoanPickerField`: the "وام" field of the installment, loan-turn and installment-request forms. It shows
// the chosen loan's amount (a red "اضطراری" pill after it for an emergency loan) and opens MemberLoanPicker
// on a tap. Without a change callback the loan may not be changed: the field is disabled and shows the loan
// greyed, its pill faded.
//
//   LoanPickerFieldOptions options;
//   options.fundId = fundId;
//   options.memberId = member.id;
//   options.filter.notSettled = true;
//   options.chosen = loan;                       // none for a new record
//   options.onChanged = [this](const MemberLoan& loan) { loanChanged(loan); };
//   auto* field = new LoanPickerField(std::move(options));
//   validator.add(field->formField());          // "وام را انتخاب کنید."

#include "core/l10n/currency.h"
#include "features/loans/pickers/member_loan_picker.h"
#include "model/loans/loan.h"
#include "model/loans/loan_filter.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLineEdit;

namespace pelvora {

class FormField;

struct LoanPickerFieldOptions {
    QString label = loan_picker_texts::loan;
    qint64 fundId = 0;
    qint64 memberId = 0;
    MemberLoanFilter filter;
    bool readOnly = false;
    std::optional<MemberLoan> chosen;
    // Absent: the loan may not be changed.
    std::function<void(const MemberLoan&)> onChanged;
    // The picker's; its currency is the field's.
    MemberLoanPickerServices services;
};

class LoanPickerField : public QWidget {
    Q_OBJECT
public:
    explicit LoanPickerField(LoanPickerFieldOptions options, QWidget* parent = nullptr);

    // The form hands the field its chosen loan again: a different one (by id) makes the text anew.
    void setChosenLoan(const std::optional<MemberLoan>& loan);
    const std::optional<MemberLoan>& chosenLoan() const { return chosen_; }
    // The member whose loans the picker offers (a form whose member changed).
    void setMemberId(qint64 memberId) { options_.memberId = memberId; }

    QString text() const;
    QString labelText() const;
    FormField* formField() const { return field_; }
    QLineEdit* lineEdit() const { return edit_; }
    // The "اضطراری" pill after the amount (null for an ordinary loan or no loan).
    QWidget* emergencyPill() const { return pill_; }
    bool isPillFaded() const { return pillFaded_; }
    bool canChange() const { return static_cast<bool>(options_.onChanged); }

    // "وام را انتخاب کنید." while no loan is chosen (a read-only field is never refused).
    std::optional<QString> validate() const;
    // A tap: opens the picker titled "وام" on the current choice and applies the loan it returns.
    QCoro::Task<void> openPicker();
    // What a returned loan does: it becomes the choice, the text follows and the change callback runs.
    void applyPicked(const MemberLoan& loan);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateText();
    void placePill();

    LoanPickerFieldOptions options_;
    Currency currency_ = Currency::rial;
    std::optional<MemberLoan> chosen_;
    QLineEdit* edit_;
    FormField* field_;
    QWidget* pill_ = nullptr;
    bool pillFaded_ = false;
    bool picking_ = false;
};

} // namespace pelvora
