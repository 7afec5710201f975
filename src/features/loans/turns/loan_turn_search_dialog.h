#pragma once

#include "core/session/session_store.h"
#include "features/loans/turns/loan_turn_search_body.h"
#include "features/members/picker/search_member_field.h"
#include "ui_kit/dialogs/search_dialog.h"

#include <optional>

namespace pelvora {

class MemberSelectField;

// `LoanTurnSearchDialog`: member (with "گروه" for a reader of loan turns; otherwise among the members the
// signed-in member leads), turn and loan ids, the months of the turn date. "جست‌وجو" (or Enter in an
// id field) closes with the filter of the fields and the list's status set, "پاک‌کردن" with the
// status set alone, "انصراف" with nothing.
class LoanTurnSearchDialog : public SearchDialog<LoanTurnFilter, LoanTurnSearchFields> {
    Q_OBJECT
public:
    LoanTurnSearchDialog(const TokenFundClaim& claim, const LoanTurnFilter& filter,
                         QWidget* parent = nullptr);

    bool turnsReadable() const { return readable_; }

    MemberSelectField* memberField() const { return members_.field(); }
    QLineEdit* turnIdEdit() const { return turnId_; }
    QLineEdit* loanIdEdit() const { return loanId_; }
    JalaliDateField* dateFrom() const { return dates_.from; }
    JalaliDateField* dateTo() const { return dates_.to; }

private:
    std::variant<LoanTurnFilter, QString> builtFilter(const LoanTurnSearchFields& fields) const override;
    LoanTurnFilter clearedFilter() const override { return clearedLoanTurnFilter(incoming()); }

    bool readable_;
    SearchMemberChoice members_;
    QLineEdit* turnId_ = nullptr;
    QLineEdit* loanId_ = nullptr;
    SearchPair<JalaliDateField> dates_{};
};

} // namespace pelvora
