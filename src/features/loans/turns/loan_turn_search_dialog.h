#pragma once

#include "core/session/session_store.h"
#include "features/loans/turns/loan_turn_search_body.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <QList>

#include <memory>
#include <optional>

class QLineEdit;
class QPushButton;

namespace pelvora {

class JalaliDateField;
class MemberSelectField;

// `LoanTurnSearchDialog`: member (with "گروه" for a reader of loan turns; otherwise among the members the
// signed-in member leads), turn and loan ids, the months of the turn date. "جست‌وجو" (or Enter in an
// id
// field) closes with the filter of the fields and the list's status set, "پاک‌کردن" with the status
// set alone, "انصراف" with nothing.
class LoanTurnSearchDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = LoanTurnFilter;
    LoanTurnSearchDialog(TokenFundClaim claim, LoanTurnFilter filter, QWidget* parent = nullptr);

    bool turnsReadable() const { return readable_; }
    LoanTurnSearchFields fields() const;

    MemberSelectField* memberField() const { return member_; }
    QLineEdit* turnIdEdit() const { return turnId_; }
    QLineEdit* loanIdEdit() const { return loanId_; }
    JalaliDateField* dateFrom() const { return dateFrom_; }
    JalaliDateField* dateTo() const { return dateTo_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }

    void search();

private:
    struct Parts;
    LoanTurnSearchDialog(TokenFundClaim claim, LoanTurnFilter filter, std::unique_ptr<Parts> parts,
                         QWidget* parent);

    TokenFundClaim claim_;
    LoanTurnFilter incoming_;
    bool readable_;
    std::shared_ptr<QList<MemberBrief>> members_ = std::make_shared<QList<MemberBrief>>();
    std::optional<bool> group_;
    MemberSelectField* member_ = nullptr;
    QLineEdit* turnId_ = nullptr;
    QLineEdit* loanId_ = nullptr;
    JalaliDateField* dateFrom_ = nullptr;
    JalaliDateField* dateTo_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace pelvora
