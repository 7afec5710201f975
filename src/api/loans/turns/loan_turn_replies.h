#pragma once

#include "api/loans/turns/loan_turn_repository.h"
#include "core/base/json_kit.h"

namespace pelvora {

// Readers of whole reply bodies of loan turns, for fresh and cached replies alike.
LoanTurnPage parseLoanTurnPage(const Json& body);
LoanTurnStatistics parseLoanTurnStatisticsBody(const Json& body);
LoanTurnDetails parseLoanTurnDetailsBody(const Json& body);

} // namespace pelvora
