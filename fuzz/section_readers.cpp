// The readers of the fund's sections: ledger, loans, installments, loan turns, requests, notifications and
// the inbox, the member page with its summary and abstracts, and every list cursor.
#include "record_readers.h"

#include "fuzz_input.h"
#include "reply_walk.h"

#include "api/loans/installments/installment_replies.h"
#include "api/loans/loan_replies.h"
#include "api/loans/turns/loan_turn_replies.h"
#include "api/members/member_readers.h"
#include "api/rest/api_reply.h"
#include "model/common/record_json.h"
#include "model/ledger/deposit.h"
#include "model/ledger/income_expense.h"
#include "model/ledger/transfer.h"
#include "model/loans/installment.h"
#include "model/loans/installment_filter.h"
#include "model/loans/loan.h"
#include "model/loans/loan_filter.h"
#include "model/loans/loan_turn.h"
#include "model/loans/loan_turn_filter.h"
#include "model/members/member_cursor.h"
#include "model/members/member_filter.h"
#include "model/members/member_statistics.h"
#include "model/requests/fund_notification.h"
#include "model/requests/fund_request.h"
#include "model/requests/notification_filter.h"
#include "model/requests/notification_recipient.h"
#include "model/requests/recipient_row.h"
#include "model/requests/request_contents.h"
#include "model/requests/request_filter.h"

namespace pelvora::fuzz {

namespace {

// A page's cursor written back out, as the next request sends it.
template <class Page> void writeCursor(const Page& page) {
    // A page without a next cursor has no further request to make, so there is nothing to write.
    if (!page.nextCursor)
        return;
    // The type of the page's cursor picks the toJson overload at compile time, so one template
    // serves the different lists.
    const Json written = toJson(*page.nextCursor);
    (void)toJsonBytes(written);
}

// Needs a toJson for both the item type and the cursor type. Readers that write back only the
// cursor call writeCursor directly.
template <class Page> void writePage(const Page& page) {
    for (const auto& item : page.items)
        (void)toJsonBytes(toJson(item));
    writeCursor(page);
}

// The statistics object under data.
template <class F> void statistics(const Json& body, F&& read) {
    // Several callers pass different parsers for the same object, since the key is the same for
    // each section. Each call has its own refusal, so one parser's refusal does not affect the
    // next.
    refusable([&] { read(requiredObject(replyData(body), "statistics")); });
}

} // namespace

// The body is not sorted by kind first: it is tried as a deposit, an income or expense and a
// transfer page in turn, and readings that do not fit are refused.
void readLedgerReply(const Json& body) {
    refusable([&] { writePage(parseDepositPage(body)); });
    refusable([&] { writePage(parseIncomeExpensePage(body)); });
    refusable([&] { writePage(parseTransferPage(body)); });
    statistics(body, [](const Json& o) { (void)parseDepositStatistics(o); });
    statistics(body, [](const Json& o) { (void)parseIncomeExpenseStatistics(o); });
    statistics(body, [](const Json& o) { (void)parseTransferStatistics(o); });
    // Each object is read both as full details and as a list row. An object that lacks what the
    // details need may still pass as a row, hence the two refusals.
    eachRecord(body, "deposit", "deposits", [](const Json& o) {
        refusable([&] { (void)toJsonBytes(toJson(parseDepositDetails(o))); });
        refusable([&] { (void)parseDepositListItem(o); });
    });
    eachRecord(body, "incomeExpense", "incomeExpenses", [](const Json& o) {
        refusable([&] { (void)toJsonBytes(toJson(parseIncomeExpenseDetails(o))); });
        refusable([&] { (void)parseIncomeExpenseListItem(o); });
        // The same object is also tried as the short reference to a loan, though it sits under the
        // income and expense keys.
        refusable([&] { (void)parseIncomeExpenseLoanRef(o); });
    });
    eachRecord(body, "transfer", "transfers", [](const Json& o) {
        refusable([&] { (void)toJsonBytes(toJson(parseTransferDetails(o))); });
        refusable([&] { (void)parseTransferListItem(o); });
    });
}

void readLoanReply(const Json& body) {
    refusable([&] { writePage(parseLoanPage(body)); });
    // Only the cursor of this page is written back; its items are parsed and then dropped.
    refusable([&] { writeCursor(parseMemberLoanPage(body)); });
    refusable([&] { (void)parseLoanStatisticsBody(body); });
    // This parser takes the whole body and finds the record itself, unlike those below, which are
    // given a single object.
    refusable([&] { (void)toJsonBytes(toJson(parseLoanDetailsBody(body))); });
    refusable([&] { (void)parseLoanSummaryBody(body); });
    // Each loan object is tried as six shapes, two of them installments, so one input can reach
    // parsers whose records would otherwise need a different reply.
    eachRecord(body, "loan", "loans", [](const Json& o) {
        refusable([&] { (void)parseLoanListItem(o); });
        refusable([&] { (void)parseLoanContribution(o); });
        refusable([&] { (void)toJsonBytes(toJson(parseLoanInstallment(o))); });
        refusable([&] { (void)toJsonBytes(toJson(parseScheduledInstallment(o))); });
        refusable([&] { (void)parseMemberLoan(o); });
        refusable([&] { (void)parseLoanSummary(o); });
    });
}

void readInstallmentReply(const Json& body) {
    refusable([&] { writePage(parseInstallmentPage(body)); });
    refusable([&] { (void)parseInstallmentStatisticsBody(body); });
    refusable([&] { (void)toJsonBytes(toJson(parseInstallmentDetailsBody(body))); });
    // An accepted reply may hold no next installment. The empty result is not a refusal, and
    // nothing is written for it.
    refusable([&] {
        if (const auto next = parseNextInstallment(body))
            (void)toJsonBytes(toJson(*next));
    });
    // The three readings return a list row, a row of a loan's installments and a loan reference;
    // their results are dropped, so only the parsing is run.
    eachRecord(body, "installment", "installments", [](const Json& o) {
        refusable([&] { (void)parseInstallmentListItem(o); });
        refusable([&] { (void)parseInstallmentLoanRow(o); });
        refusable([&] { (void)parseInstallmentLoanRef(o); });
    });
}

void readLoanTurnReply(const Json& body) {
    refusable([&] { writePage(parseLoanTurnPage(body)); });
    refusable([&] { (void)parseLoanTurnStatisticsBody(body); });
    refusable([&] { (void)toJsonBytes(toJson(parseLoanTurnDetailsBody(body))); });
    // A single reading per object needs no refusal of its own, because eachRecord already wraps
    // each call.
    eachRecord(body, "loanTurn", "loanTurns", [](const Json& o) { (void)parseLoanTurnListItem(o); });
}

void readRequestReply(const Json& body) {
    // Each row of a page with its content read as the list shows it, whatever its type says.
    refusable([&] {
        RequestPage page = parseRequestPage(body);
        // Each row is tried as all three contents, and a refused one only moves on to the next.
        // The two checks at the end of the loop stand outside those refusals, so a ParseError from
        // them would end the whole page, cursor included.
        for (FundRequestItem& row : page.items) {
            refusable([&] {
                if (const auto content = depositRequestContentOf(row))
                    (void)toJsonBytes(toJson(*content));
            });
            refusable([&] {
                if (const auto content = installmentRequestContentOf(row))
                    (void)toJsonBytes(toJson(*content));
            });
            refusable([&] {
                if (const auto content = loanRequestContentOf(row))
                    (void)toJsonBytes(toJson(*content));
            });
            (void)isInvitation(row);
            (void)canEditResponse(row);
        }
        // Reached even when contents of some rows were refused, since those refusals are swallowed
        // within the loop.
        writeCursor(page);
    });
    statistics(body, [](const Json& o) { (void)parseRequestStatistics(o); });
    eachRecord(body, "request", "requests", [](const Json& o) {
        refusable([&] { (void)parseFundRequest(o); });
        refusable([&] { (void)parseFundRequestItem(o); });
        refusable([&] { (void)parseRequestMemberRef(o); });
    });
    // The contents alone, as the request forms read them back.
    eachRecord(body, "content", "contents", [](const Json& o) {
        // The parsers get the bare content object with no request row around it, so no request
        // type is there to choose between them and all three are tried.
        refusable([&] { (void)toJsonBytes(toJson(parseDepositRequestContent(o))); });
        refusable([&] { (void)toJsonBytes(toJson(parseInstallmentRequestContent(o))); });
        refusable([&] { (void)toJsonBytes(toJson(parseLoanRequestContent(o))); });
    });
}

void readNotificationReply(const Json& body) {
    // For notifications and the inbox only the cursor is written back; the items are parsed as
    // part of the page and dropped.
    refusable([&] { writeCursor(parseNotificationPage(body)); });
    refusable([&] { writeCursor(parseInboxPage(body)); });
    // Takes the whole data object, not a single record, so it stands outside the recipient loop
    // below.
    refusable([&] { (void)parseRecipientRows(replyData(body)); });
    statistics(body, [](const Json& o) { (void)parseNotificationStatistics(o); });
    eachRecord(body, "notification", "notifications", [](const Json& o) {
        // Of the six readings of a notification object, only this one is written back to JSON.
        refusable([&] { (void)toJsonBytes(toJson(parseFundNotificationData(o))); });
        refusable([&] { (void)parseFundNotification(o); });
        refusable([&] { (void)parseNotificationListItem(o); });
        refusable([&] { (void)parseNotificationReadState(o); });
        refusable([&] { (void)parseNotificationDetails(o); });
        refusable([&] { (void)parseNotificationContent(o); });
    });
    // A recipient object is also tried as an inbox item and as a recipient row, so these parsers
    // are reached without their own pages.
    eachRecord(body, "recipient", "recipients", [](const Json& o) {
        refusable([&] { (void)parseNotificationRecipientData(o); });
        refusable([&] { (void)parseRecipientNotification(o); });
        refusable([&] { (void)parseInboxItem(o); });
        refusable([&] { (void)parseRecipientRow(o); });
    });
}

void readMemberPageReply(const Json& body) {
    // The page is parsed from scratch for both settings of the flag, each under its own refusal,
    // so a body refused with one setting is still tried with the other.
    for (const bool checkProfileAccess : {false, true})
        refusable([&] {
            const MemberListPage page = parseMemberPage(body, checkProfileAccess);
            if (page.nextCursor)
                (void)toJsonBytes(toJson(*page.nextCursor));
        });
    MemberSummaryFilter filter;
    // This reading must come before the assignments below: it is the one that runs with the filter
    // as constructed. The same filter object is then filled in and used again.
    refusable([&] { (void)parseMemberBriefs(body, filter); });
    filter.leaderID = 4;
    filter.withdrawn = false;
    filter.hasUser = true;
    filter.excludedMemberID = 11;
    // The excluded recipients are set to a list with nothing in it, so the second reading runs
    // with this field assigned but no recipient to exclude.
    filter.excludedRecipients = QList<RecipientRow>();
    refusable([&] { (void)parseMemberBriefs(body, filter); });
    refusable([&] { (void)parseMemberAbstracts(body); });
    // The object and the list share one key. A body holds either an object or an array there, so
    // at most one of the two steps in eachRecord finds records.
    eachRecord(body, "statistics", "statistics", [](const Json& o) { (void)parseMemberStatisticsItem(o); });
}

void readCursor(const Json& cursor) {
    // Takes a parser and runs parse, toJson and the byte writer under one refusal. The parser's
    // return type decides which toJson is used, so each cursor kind is written by its own
    // overload.
    const auto roundTrip = [&](auto parse) {
        refusable([&] {
            const auto read = parse(cursor);
            const Json written = toJson(read);
            (void)toJsonBytes(written);
        });
    };
    // The same object is offered to every cursor kind below. Nothing in it selects one, and a kind
    // that refuses it does not stop the others.
    roundTrip(parseListCursor<DepositCursorKeys>);
    roundTrip(parseListCursor<IncomeExpenseCursorKeys>);
    roundTrip(parseListCursor<TransferCursorKeys>);
    roundTrip(parseListCursor<LoanCursorKeys>);
    roundTrip(parseListCursor<MemberLoanCursorKeys>);
    roundTrip(parseListCursor<InstallmentCursorKeys>);
    roundTrip(parseListCursor<LoanTurnCursorKeys>);
    roundTrip(parseListCursor<RequestCursorKeys>);
    roundTrip(parseListCursor<NotificationCursorKeys>);
    roundTrip(parseListCursor<InboxCursorKeys>);
    // Member lists have three cursor parsers of their own, which do not go through the
    // parseListCursor template.
    roundTrip(parseMemberCursor);
    roundTrip(parseMemberNameCursor);
    roundTrip(parseMemberAmountCursor);
}

void readCursorBytes(const QByteArray& bytes) {
    // Uses parseJson and not parseReplyBody, as a cursor has no reply around it. Bytes refused
    // with ParseError end here without a reading.
    refusable([&] { readCursor(parseJson(bytes)); });
}

} // namespace pelvora::fuzz
