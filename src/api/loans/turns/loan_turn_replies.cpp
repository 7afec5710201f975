/*
 * Reads whole loan turn reply bodies: replyData unwraps the body, then the rows and cursor of a
 * page, or the one object under "statistics" or "loanTurn", go to the model's parsers.
 */
#include "api/loans/turns/loan_turn_replies.h"

#include "api/rest/api_reply.h"

namespace pelvora {

LoanTurnPage parseLoanTurnPage(const Json& body) {
    return parseListPage<LoanTurnListItem, LoanTurnCursor>(replyData(body), parseLoanTurnListItem,
                                                           parseListCursor<LoanTurnCursorKeys>);
}

LoanTurnStatistics parseLoanTurnStatisticsBody(const Json& body) {
    return parseLoanTurnStatistics(requiredObject(replyData(body), "statistics"));
}

LoanTurnDetails parseLoanTurnDetailsBody(const Json& body) {
    return parseLoanTurnDetails(requiredObject(replyData(body), "loanTurn"));
}

} // namespace pelvora
