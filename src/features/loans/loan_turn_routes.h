#pragma once

#include "api/members/member_picker_use_cases.h"
#include "model/funds/fund_id.h"
#include "model/loans/loan_turn.h"
#include "model/loans/loan_turn_filter.h"
#include "model/members/member_brief.h"
#include "model/requests/request_contents.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace pelvora {

struct TokenFundClaim;

// The loan-turn form: new (from the list, for a preset member, or approving a member's loan request with its
// id and content) or on a turn (edit, or read-only). `loansShown`: the user may see loans (loans access read
// or readWrite), so the status "پرداخت شده" and the turn's loan are offered. Answers the saved row, whose
// loanID is the loan kept by the save; none when left without saving.
struct LoanTurnFormRequest {
    FundId fundId;
    std::optional<qint64> turnId = std::nullopt;
    bool readOnly = false;
    bool loansShown = false;
    std::optional<MemberBrief> presetMember = std::nullopt;
    std::optional<qint64> requestId = std::nullopt;
    std::optional<LoanRequestContent> request = std::nullopt;
};
QCoro::Task<std::optional<LoanTurnListItem>> openLoanTurnForm(const QWidget* context,
                                                              LoanTurnFormRequest request);

// The loan-turn search dialog on the list's filter: the new filter, or none when cancelled.
QCoro::Task<std::optional<LoanTurnFilter>> openLoanTurnSearch(const QWidget* context,
                                                              MemberPickerUseCases members,
                                                              TokenFundClaim claim, LoanTurnFilter filter);

} // namespace pelvora
