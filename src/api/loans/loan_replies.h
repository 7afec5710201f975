#pragma once

#include "api/loans/loan_repository.h"
#include "core/base/json_kit.h"

namespace pelvora {

// Readers of whole reply bodies of loans, for fresh and cached replies alike.
LoanPage parseLoanPage(const Json& body);
MemberLoanPage parseMemberLoanPage(const Json& body);
LoanStatistics parseLoanStatisticsBody(const Json& body);
LoanDetails parseLoanDetailsBody(const Json& body);
LoanSummary parseLoanSummaryBody(const Json& body);

} // namespace pelvora
