/*
 * Turns whole loan reply bodies into model values. Each reader unwraps the body with replyData,
 * then either reads a list page with a row parser and a cursor parser, or takes one named object
 * and hands it to that type's parser.
 */
#include "api/loans/loan_replies.h"

#include "api/rest/api_reply.h"

namespace pelvora {

LoanPage parseLoanPage(const Json& body) {
    return parseListPage<LoanListItem, LoanCursor>(replyData(body), parseLoanListItem,
                                                   parseListCursor<LoanCursorKeys>);
}

MemberLoanPage parseMemberLoanPage(const Json& body) {
    return parseListPage<MemberLoan, MemberLoanCursor>(replyData(body), parseMemberLoan,
                                                       parseListCursor<MemberLoanCursorKeys>);
}

LoanStatistics parseLoanStatisticsBody(const Json& body) {
    return parseLoanStatistics(requiredObject(replyData(body), "statistics"));
}

LoanDetails parseLoanDetailsBody(const Json& body) {
    return parseLoanDetails(requiredObject(replyData(body), "loan"));
}

// Reads the same "loan" key as parseLoanDetailsBody, so the key does not tell the two replies
// apart: the caller must pick the reader that fits the URL.
LoanSummary parseLoanSummaryBody(const Json& body) {
    return parseLoanSummary(requiredObject(replyData(body), "loan"));
}

} // namespace pelvora
