#pragma once

#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/lists/search_use_cases.h"
#include "model/funds/fund_id.h"
#include "model/loans/loan.h"
#include "model/loans/loan_filter.h"
#include "model/members/member_brief.h"
#include "model/requests/request_contents.h"
#include "ui_kit/fields/account_filter_chips.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace pelvora {

struct TokenFundClaim;

// The loan form. New: with no loan; a preset borrower (a member's row, a loan turn) and amount; a turn being
// served (`loanTurnId`: the borrower is locked and the POST names the turn); a loan request being approved
// (`requestId` and its content preset the borrower, amount and type; the POST names the request). On a loan:
// `loan` (the list row, whose paid and deferred figures the answer keeps) or only `loanId`; edit, or
// read-only. Answers the saved row; none when left without saving.
struct LoanFormRequest {
    FundId fundId = FundId(0);
    std::optional<LoanListItem> loan = std::nullopt;
    std::optional<qint64> loanId = std::nullopt;
    bool readOnly = false;
    std::optional<MemberBrief> presetMember = std::nullopt;
    std::optional<qint64> presetAmount = std::nullopt;
    std::optional<qint64> loanTurnId = std::nullopt;
    std::optional<qint64> requestId = std::nullopt;
    std::optional<LoanRequestContent> request = std::nullopt;
};
QCoro::Task<std::optional<LoanListItem>> openLoanForm(const QWidget* context, LoanFormRequest request);

// The loan search dialog on the list's filter: the new filter, or none when cancelled.
QCoro::Task<std::optional<LoanFilter>> openLoanSearch(const QWidget* context, SearchUseCases useCases,
                                                      TokenFundClaim claim, LoanFilter filter);

} // namespace pelvora
