/*
 * Turns the bytes of one reply into the lists and single records that screens and reports take.
 * The body is parsed once and then tried as each kind of page, as single details and as the
 * objects under several keys, with the results gathered in one ScreenRecords. A refused reading
 * leaves what was gathered before it untouched. The last step takes contents out of the request
 * rows, so it has to follow the reading of the request page.
 */
#include "screen_records.h"

#include "reply_walk.h"

#include "api/loans/installments/installment_replies.h"
#include "api/loans/loan_replies.h"
#include "api/loans/turns/loan_turn_replies.h"
#include "api/members/member_readers.h"
#include "api/rest/api_reply.h"
#include "model/common/record_json.h"
#include "model/requests/notification_filter.h"
#include "model/requests/request_filter.h"

namespace pelvora::fuzz {

ScreenRecords screenRecordsOf(const QByteArray& bytes) {
    ScreenRecords r;
    Json body;
    // A plain try is used here because a refusal must leave the function with empty records, which
    // a return inside a refusable lambda could not do.
    try {
        body = parseReplyBody(bytes);
    } catch (const ParseError&) {
        return r;
    }
    // The page is parsed whole before its items are appended, so a refused page adds no rows at
    // all.
    refusable([&] { r.deposits << parseDepositPage(body).items; });
    refusable([&] { r.incomeExpenses << parseIncomeExpensePage(body).items; });
    refusable([&] { r.transfers << parseTransferPage(body).items; });
    refusable([&] { r.loans << parseLoanPage(body).items; });
    refusable([&] { r.installments << parseInstallmentPage(body).items; });
    refusable([&] { r.turns << parseLoanTurnPage(body).items; });
    refusable([&] { r.requests << parseRequestPage(body).items; });
    refusable([&] { r.notifications << parseNotificationPage(body).items; });
    refusable([&] { r.inbox << parseInboxPage(body).items; });
    refusable([&] { r.members << parseMemberPage(body, false).items; });
    refusable([&] { r.memberAbstracts << parseMemberAbstracts(body); });
    refusable([&] { r.loanDetails = parseLoanDetailsBody(body); });
    refusable([&] { r.installmentDetails = parseInstallmentDetailsBody(body); });
    refusable([&] { r.turnDetails = parseLoanTurnDetailsBody(body); });
    // Here refusal is per object: if the second of three deposits is refused, the first and third
    // are still added. With one reading per object, the refusal inside eachRecord is enough.
    eachRecord(body, "deposit", "deposits",
               [&](const Json& o) { r.depositDetails << parseDepositDetails(o); });
    eachRecord(body, "incomeExpense", "incomeExpenses",
               [&](const Json& o) { r.incomeExpenseDetails << parseIncomeExpenseDetails(o); });
    eachRecord(body, "transfer", "transfers",
               [&](const Json& o) { r.transferDetails << parseTransferDetails(o); });
    eachRecord(body, "fundAccount", "fundAccounts",
               [&](const Json& o) { r.accounts << parseFundAccount(o); });
    eachRecord(body, "member", "members", [&](const Json& o) {
        refusable([&] { r.memberDetails << parseMemberDetails(o); });
        // The last accepted member wins. With a member object and two list elements, the second
        // element's report replaces the others; if it is refused, the earlier one stays. Report
        // and statistics may therefore come from different members.
        refusable([&] { r.memberReport = parseMemberReport(o, JalaliDate(1403, 7, 9)); });
        refusable([&] { r.memberStatistics = parseMemberStatistics(o, 11); });
    });
    // One content object can be accepted by more than one parser and so end up in up to three
    // lists.
    eachRecord(body, "content", "contents", [&](const Json& o) {
        refusable([&] { r.depositRequests << parseDepositRequestContent(o); });
        refusable([&] { r.installmentRequests << parseInstallmentRequestContent(o); });
        refusable([&] { r.loanRequests << parseLoanRequestContent(o); });
    });
    // These contents are added after those read from the content objects. A row that yields an
    // empty content adds nothing.
    for (FundRequestItem& row : r.requests) {
        refusable([&] {
            if (const auto content = depositRequestContentOf(row))
                r.depositRequests << *content;
        });
        refusable([&] {
            if (const auto content = installmentRequestContentOf(row))
                r.installmentRequests << *content;
        });
        refusable([&] {
            if (const auto content = loanRequestContentOf(row))
                r.loanRequests << *content;
        });
    }
    return r;
}

} // namespace pelvora::fuzz
