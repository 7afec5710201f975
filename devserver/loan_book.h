// The computations and wire forms of loans, installments and loan turns, shared by their routes.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "http_context.h"
#include "server_state.h"

namespace pelvora::devserver {

extern const char kOrdinaryLoan[];
extern const char kEmergencyLoan[];
extern const char kTurnWaiting[];
extern const char kTurnPaid[];
extern const char kTurnCancelled[];

// The installments of a loan in schedule order: by due date (none last), then by id.
std::vector<const Installment*> scheduleOf(const ServerState& state, std::int64_t loanId);
std::vector<Installment*> scheduleOf(ServerState& state, std::int64_t loanId);
// The position of an installment in its loan's schedule, from 1.
int installmentNumber(const ServerState& state, const Installment& installment);

// What the server computes of a loan from its installments.
struct LoanFigures {
    std::int64_t balance = 0; // amount less the paid installments, never below 0
    int installmentCount = 0;
    int paidCount = 0;
    int deferredCount = 0;    // unpaid and due before today
    std::int64_t arrears = 0; // the amount of those
    const Installment* next = nullptr;
    std::optional<std::string> lastDueDate;
    std::optional<std::string> lastPaymentDate;
};
LoanFigures figuresOf(const ServerState& state, const Loan& loan);

// Wire forms.
Json memberRefJson(const ServerState& state, std::int64_t memberId);   // {"membershipNumber", "profile", …}
Json accountRefJson(const ServerState& state, std::int64_t accountId); // {"id","title"} or null
Json personNameJson(const ServerState& state, std::int64_t memberId);  // {"firstName","lastName"}
Json loanJson(const ServerState& state, const Loan& loan);             // the Loan fields
Json loanRowJson(const ServerState& state, const Loan& loan);          // a row of the loan list
Json loanDetailsJson(const ServerState& state, const Loan& loan);
Json installmentJson(const Installment& installment);
Json installmentRowJson(const ServerState& state, const Installment& installment);
Json scheduledJson(const Installment& installment); // {"id","amount","dueDate"}
Json loanTurnJson(const LoanTurn& turn);
Json loanTurnRowJson(const ServerState& state, const LoanTurn& turn);
void putLoanAudit(Json& out, const ServerState& state, const Audit& audit, bool withNames);

// The filters of the loan area, as the client sends them.
bool matchesMemberFilter(const ServerState& state, const Json& filter, std::int64_t memberId);
bool inNumberRange(const Json& range, std::int64_t value);
// The tests of a filter of the loan area, each true when the filter does not name its key: the filter's id
// is the value, its list under the key holds the value, its number or date range under the key holds it, its
// tracking code is the record's.
bool sameId(const Json& filter, const char* key, std::int64_t id);
bool listedIn(const Json& filter, const char* key, const Json& value);
bool numberIn(const Json& filter, const char* key, std::int64_t value);
bool dateIn(const Json& filter, const char* key, const std::optional<std::string>& date);
bool sameTrackingCode(const Json& filter, const std::optional<std::string>& code);
// Ends included. A plain-date end ("2024-10-21") takes the whole Tehran day; an instant end the instant.
bool inDateRange(const Json& range, const std::optional<std::string>& date);

// An API date as a moment: an instant as it is, a plain date at 00:00 in Tehran (UTC+03:30, no daylight
// saving). Zero for a text that is not an API date.
std::int64_t tehranMoment(const std::string& apiDate);
// The Tehran day of an API date, "2024-10-21".
std::string tehranDay(const std::string& apiDate);

// The offset of a page: the cursor's position object under `key` holds it ("o"), 0 without one.
std::size_t pageOffset(const Json& cursor, const std::string& key);
// The cursor of the page at `offset`, null at the end of `total` rows.
Json offsetCursor(const Json& cursor, const std::string& key, std::size_t offset, std::size_t total);

// One page of records that are already in list order; only the page's rows are written (by `row`).
template <typename Record, typename Row>
Json offsetPage(const std::vector<const Record*>& records, const Json& cursor, const std::string& key,
                Row row, std::size_t pageSize = 20) {
    const std::size_t offset = pageOffset(cursor, key);
    Json items = Json::array();
    for (std::size_t i = offset; i < records.size() && items.size() < pageSize; ++i)
        items.push_back(row(*records[i]));
    return Json{{"items", items},
                {"nextCursor", offsetCursor(cursor, key, offset + items.size(), records.size())}};
}

// The loan's fee in the ledger: booked from the client's income/expense JSON (a new entry, or the existing
// one changed), read back as {"fundAccountID","amount"} (null when gone), and removed.
std::int64_t bookLoanFee(ServerState& state, const Loan& loan, const Json& contribution, std::int64_t userId);
Json loanFeeJson(const ServerState& state, std::int64_t entryId);
void dropLoanFee(ServerState& state, std::int64_t entryId);

// The route groups of registerLoanRoutes.
void registerLoanResourceRoutes(httplib::Server& server, Context& ctx);
void registerInstallmentRoutes(httplib::Server& server, Context& ctx);
void registerLoanTurnRoutes(httplib::Server& server, Context& ctx);

} // namespace pelvora::devserver
