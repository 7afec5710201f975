// The computations and wire forms of loans, installments and loan turns.
#include "loan_book.h"

#include <algorithm>
#include <cctype>
#include <ctime>

namespace pelvora::devserver {

// Works out a loan's standing and renders loans, installments and turns as JSON. The base is
// scheduleOf, which gathers and sorts a loan's installments afresh at each call; figuresOf walks
// that list for the totals, and the JSON builders put them beside the stored fields. The row and
// details forms extend the plain ones. The filter tests accept a record when their key is absent,
// and a malformed range is answered with a 400. Range tests and overdue checks rest on
// tehranMoment and tehranDay, so instants written with different offsets still compare correctly.
const char kOrdinaryLoan[] = "عادی";
const char kEmergencyLoan[] = "اضطراری";
const char kTurnWaiting[] = "در انتظار";
const char kTurnPaid[] = "پرداخت شده";
const char kTurnCancelled[] = "لغو شده";

namespace {

// When one date is missing, the installment that has a date goes first. Dates are compared as
// text, and the id breaks ties, so the order is total and installment numbers do not shift between
// calls.
bool scheduleBefore(const Installment* a, const Installment* b) {
    if (a->dueDate != b->dueDate) {
        if (!a->dueDate || !b->dueDate)
            return a->dueDate.has_value();
        return *a->dueDate < *b->dueDate;
    }
    return a->id < b->id;
}

// One body serves both overloads: Ptr decides whether the caller gets const or mutable pointers.
// They point at the records held in the state, so they must not be kept after a record is removed.
template <class Ptr, class State> std::vector<Ptr> collectSchedule(State& state, std::int64_t loanId) {
    std::vector<Ptr> out;
    const auto& byLoan = state.loans.installmentsByLoan();
    const auto ids = byLoan.find(loanId);
    if (ids == byLoan.end())
        return out;
    // An indexed id whose installment is gone is skipped instead of yielding a bad pointer.
    for (std::int64_t id : ids->second)
        if (auto it = state.loans.installments.find(id); it != state.loans.installments.end())
            out.push_back(&it->second);
    std::sort(out.begin(), out.end(), scheduleBefore);
    return out;
}

// An absent value leaves its key out of the JSON; it is not written as null.
void putOptional(Json& out, const char* key, const std::optional<std::string>& value) {
    if (value)
        out[key] = *value;
}

void putOptional(Json& out, const char* key, const std::optional<std::int64_t>& value) {
    if (value)
        out[key] = *value;
}

} // namespace

std::vector<const Installment*> scheduleOf(const ServerState& state, std::int64_t loanId) {
    return collectSchedule<const Installment*>(state, loanId);
}

std::vector<Installment*> scheduleOf(ServerState& state, std::int64_t loanId) {
    return collectSchedule<Installment*>(state, loanId);
}

// The search compares addresses, so the argument must be the record held in the state. A copy
// would not be found and would get the schedule's size plus one. The third installment sits at
// index 2 and gets 3.
int installmentNumber(const ServerState& state, const Installment& installment) {
    const auto schedule = scheduleOf(state, installment.loanId);
    const auto it = std::find(schedule.begin(), schedule.end(), &installment);
    return static_cast<int>(it - schedule.begin()) + 1;
}

// One pass in schedule order. Take a loan of 1000 with installments of 300 (paid), 300 (overdue)
// and 400 (due later): the balance is 700, paidCount 1, deferredCount 1, arrears 300, and next is
// the second installment.
LoanFigures figuresOf(const ServerState& state, const Loan& loan) {
    LoanFigures f;
    const std::string today = tehranDay(isoInstant(unixNow()));
    std::int64_t paid = 0;
    for (const Installment* i : scheduleOf(state, loan.id)) {
        ++f.installmentCount;
        // The latest date is kept by comparison, because undated installments sort last and the
        // final row may have no due date.
        if (i->dueDate && (!f.lastDueDate || *i->dueDate > *f.lastDueDate))
            f.lastDueDate = i->dueDate;
        if (i->paymentDate) {
            ++f.paidCount;
            paid += i->amount;
            if (!f.lastPaymentDate || *i->paymentDate > *f.lastPaymentDate)
                f.lastPaymentDate = i->paymentDate;
            // A paid installment must not reach the tests below, or it could count as deferred or
            // become next.
            continue;
        }
        // Both sides are Tehran days, so an installment due today is not yet deferred. One without
        // a due date is not deferred at all.
        if (i->dueDate && tehranDay(*i->dueDate) < today) {
            ++f.deferredCount;
            f.arrears += i->amount;
        }
        // The first unpaid installment in schedule order wins, and it may be a deferred one. It
        // stays null when all are paid.
        if (!f.next)
            f.next = i;
    }
    // Installments may add up to more than the loan: 1050 paid on 1000 gives 0, not -50.
    f.balance = std::max<std::int64_t>(0, loan.amount - paid);
    return f;
}

// Both keys are written even for an unknown member or a profile that is not an object, with empty
// texts.
Json personNameJson(const ServerState& state, std::int64_t memberId) {
    const auto it = state.members.find(memberId);
    if (it == state.members.end())
        return Json{{"firstName", ""}, {"lastName", ""}};
    const Json& profile = it->second.profile;
    return Json{{"firstName", profile.is_object() ? profile.value("firstName", "") : ""},
                {"lastName", profile.is_object() ? profile.value("lastName", "") : ""}};
}

// An unknown member gets number 0 and empty names, so a row can still be written.
Json memberRefJson(const ServerState& state, std::int64_t memberId) {
    Json out = Json::object();
    const auto it = state.members.find(memberId);
    out["membershipNumber"] = it == state.members.end() ? 0 : it->second.membershipNumber;
    if (it != state.members.end() && it->second.withdrawalDate)
        out["withdrawalDate"] = *it->second.withdrawalDate;
    out["profile"] = personNameJson(state, memberId);
    return out;
}

Json accountRefJson(const ServerState& state, std::int64_t accountId) {
    const auto it = state.accounts.find(accountId);
    if (it == state.accounts.end())
        return nullptr;
    Json out{{"id", it->second.id}, {"title", it->second.title}};
    if (it->second.bankId)
        out["bankID"] = *it->second.bankId;
    return out;
}

void putLoanAudit(Json& out, const ServerState& state, const Audit& audit, bool withNames) {
    writeAudit(out, audit);
    if (withNames)
        state.writeAuditNames(out, audit);
}

Json loanJson(const ServerState& state, const Loan& loan) {
    const LoanFigures f = figuresOf(state, loan);
    Json out = Json::object();
    out["id"] = loan.id;
    out["fundAccountID"] = loan.fundAccountId;
    out["installmentsFundAccountID"] = loan.installmentsFundAccountId;
    out["memberID"] = loan.memberId;
    out["type"] = loan.type;
    out["amount"] = loan.amount;
    out["balance"] = f.balance;
    out["installmentCount"] = f.installmentCount;
    putOptional(out, "contributionID", loan.contributionId);
    out["lendingDate"] = loan.lendingDate;
    putOptional(out, "trackingCode", loan.trackingCode);
    putOptional(out, "description", loan.description);
    return out;
}

// Adds to loanJson the figures it leaves out: paid and deferred counts, the next installment and
// the last dates.
Json loanRowJson(const ServerState& state, const Loan& loan) {
    const LoanFigures f = figuresOf(state, loan);
    Json out = loanJson(state, loan);
    putLoanAudit(out, state, loan.audit, false);
    Json account = accountRefJson(state, loan.fundAccountId);
    if (!account.is_null())
        out["fundAccount"] = account;
    out["member"] = memberRefJson(state, loan.memberId);
    // The fee entry may have left the ledger while the loan still carries its id. Then
    // contributionID is written but contribution is not.
    if (loan.contributionId) {
        Json fee = loanFeeJson(state, *loan.contributionId);
        if (!fee.is_null())
            out["contribution"] = fee;
    }
    out["paidInstallmentCount"] = f.paidCount;
    out["deferredInstallmentCount"] = f.deferredCount;
    if (f.next) {
        out["nextInstallmentID"] = f.next->id;
        out["nextInstallmentAmount"] = f.next->amount;
        putOptional(out, "nextInstallmentDueDate", f.next->dueDate);
    }
    putOptional(out, "lastInstallmentDueDate", f.lastDueDate);
    putOptional(out, "lastInstallmentPaymentDate", f.lastPaymentDate);
    return out;
}

Json loanDetailsJson(const ServerState& state, const Loan& loan) {
    Json out = loanJson(state, loan);
    putLoanAudit(out, state, loan.audit, true);
    out["member"] = memberRefJson(state, loan.memberId);
    if (loan.contributionId) {
        Json fee = loanFeeJson(state, *loan.contributionId);
        if (!fee.is_null())
            out["contribution"] = fee;
    }
    Json list = Json::array();
    for (const Installment* i : scheduleOf(state, loan.id)) {
        Json item{{"id", i->id}, {"amount", i->amount}};
        putOptional(item, "dueDate", i->dueDate);
        item["paid"] = i->paymentDate.has_value();
        list.push_back(item);
    }
    out["installments"] = list;
    return out;
}

Json installmentJson(const Installment& i) {
    Json out = Json::object();
    out["id"] = i.id;
    out["fundID"] = i.fundId;
    out["loanID"] = i.loanId;
    out["amount"] = i.amount;
    putOptional(out, "dueDate", i.dueDate);
    putOptional(out, "paymentDate", i.paymentDate);
    putOptional(out, "trackingCode", i.trackingCode);
    putOptional(out, "description", i.description);
    return out;
}

// The installment must be the state's own record, as installmentNumber requires, and its loan must
// exist, since at() throws otherwise.
Json installmentRowJson(const ServerState& state, const Installment& i) {
    Json out = installmentJson(i);
    putLoanAudit(out, state, i.audit, false);
    out["number"] = installmentNumber(state, i);
    const Loan& loan = state.loans.loans.at(i.loanId);
    Json ref = Json::object();
    ref["installmentsFundAccountID"] = loan.installmentsFundAccountId;
    Json account = accountRefJson(state, loan.installmentsFundAccountId);
    if (!account.is_null())
        ref["installmentsFundAccount"] = account;
    ref["memberID"] = loan.memberId;
    ref["member"] = memberRefJson(state, loan.memberId);
    ref["amount"] = loan.amount;
    ref["installmentCount"] = figuresOf(state, loan).installmentCount;
    out["loan"] = ref;
    return out;
}

Json scheduledJson(const Installment& i) {
    Json out{{"id", i.id}, {"amount", i.amount}};
    putOptional(out, "dueDate", i.dueDate);
    return out;
}

Json loanTurnJson(const LoanTurn& t) {
    Json out = Json::object();
    out["id"] = t.id;
    out["memberID"] = t.memberId;
    out["status"] = t.status;
    putOptional(out, "loanID", t.loanId);
    out["date"] = t.date;
    out["dateOrder"] = t.dateOrder;
    putOptional(out, "amount", t.amount);
    putOptional(out, "description", t.description);
    return out;
}

Json loanTurnRowJson(const ServerState& state, const LoanTurn& t) {
    Json out = loanTurnJson(t);
    putLoanAudit(out, state, t.audit, false);
    out["member"] = memberRefJson(state, t.memberId);
    return out;
}

// A filter without an integer id accepts everyone. With id 7 alone, member 7 matches; with
// leaderID 7 as well, member 7 and those whose leader is 7 match; with id 9 and leaderID 7, member
// 9 matches if his leader is 7. A member without a leader fails any leader comparison.
bool matchesMemberFilter(const ServerState& state, const Json& filter, std::int64_t memberId) {
    if (!filter.is_object() || !filter.contains("id") || !filter["id"].is_number_integer())
        return true;
    const std::int64_t m = filter["id"].get<std::int64_t>();
    std::optional<std::int64_t> leader;
    if (const auto it = state.members.find(memberId); it != state.members.end())
        leader = it->second.leaderId;
    if (!filter.contains("leaderID") || !filter["leaderID"].is_number_integer())
        return memberId == m;
    const std::int64_t l = filter["leaderID"].get<std::int64_t>();
    if (l == m)
        return memberId == m || leader == m;
    return memberId == m && leader == l;
}

bool sameId(const Json& filter, const char* key, std::int64_t id) {
    return !filter.contains(key) || filter[key] == id;
}

bool numberIn(const Json& filter, const char* key, std::int64_t value) {
    return !filter.contains(key) || inNumberRange(filter[key], value);
}

bool dateIn(const Json& filter, const char* key, const std::optional<std::string>& date) {
    return !filter.contains(key) || inDateRange(filter[key], date);
}

// The match is exact, and a record without a code fails any text. A filter value that is not text
// is ignored.
bool sameTrackingCode(const Json& filter, const std::optional<std::string>& code) {
    const auto it = filter.find("trackingCode");
    return it == filter.end() || !it->is_string() || code == it->get<std::string>();
}

// A value that is not an array is ignored, but an empty array matches nothing.
bool listedIn(const Json& filter, const char* key, const Json& value) {
    if (!filter.contains(key) || !filter[key].is_array())
        return true;
    const Json& list = filter[key];
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Both ends are included, and an end that is not a number is open: [100, null] accepts 100 and
// refuses 99.
bool inNumberRange(const Json& range, std::int64_t value) {
    if (!range.is_array() || range.size() != 2)
        throw HttpError(400, "بازه نامعتبر است.");
    if (range[0].is_number() && value < range[0].get<std::int64_t>())
        return false;
    return !(range[1].is_number() && value > range[1].get<std::int64_t>());
}

bool inDateRange(const Json& range, const std::optional<std::string>& date) {
    if (!range.is_array() || range.size() != 2)
        throw HttpError(400, "بازه نامعتبر است.");
    // A record without a date fails even a range with both ends open.
    if (!date)
        return false;
    const auto isPlain = [](const std::string& text) { return text.size() == 10; };
    // -1, 0 or 1: the date against one end, by day when the end is a plain date.
    const auto compare = [&](const std::string& end) {
        // A plain end is compared by Tehran day. For the end "2024-10-21", 20:00Z that day is
        // 23:30 in Tehran and equal, while 20:30Z is already the 22nd and after it.
        if (isPlain(end)) {
            const std::string day = tehranDay(*date);
            return day < end ? -1 : day > end ? 1 : 0;
        }
        const std::int64_t a = tehranMoment(*date), b = tehranMoment(end);
        return a < b ? -1 : a > b ? 1 : 0;
    };
    if (range[0].is_string() && compare(range[0].get<std::string>()) < 0)
        return false;
    return !(range[1].is_string() && compare(range[1].get<std::string>()) > 0);
}

std::int64_t tehranMoment(const std::string& text) {
    constexpr std::int64_t offset = 3 * 3600 + 30 * 60;
    if (!isApiDate(text))
        return 0;
    // The tm fields count years from 1900 and months from 0, and timegm reads them as UTC.
    std::tm tm{};
    tm.tm_year = std::stoi(text.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(text.substr(5, 2)) - 1;
    tm.tm_mday = std::stoi(text.substr(8, 2));
    // Midnight in Tehran comes 3.5 hours before midnight UTC, so "2024-10-21" becomes 20:30Z on
    // the 20th.
    if (text.size() == 10)
        return static_cast<std::int64_t>(timegm(&tm)) - offset;
    tm.tm_hour = std::stoi(text.substr(11, 2));
    tm.tm_min = std::stoi(text.substr(14, 2));
    tm.tm_sec = std::stoi(text.substr(17, 2));
    std::int64_t moment = static_cast<std::int64_t>(timegm(&tm));
    // Position 19 follows the seconds. Skipping the fraction leaves the index on the zone mark;
    // without a sign there, the time stands as UTC.
    std::size_t zone = 19;
    while (zone < text.size() && (text[zone] == '.' || std::isdigit(static_cast<unsigned char>(text[zone]))))
        ++zone;
    if (zone < text.size() && (text[zone] == '+' || text[zone] == '-')) {
        const std::string z = text.substr(zone + 1);
        const int hours = std::stoi(z.substr(0, 2));
        const int minutes = std::stoi(z.substr(z.size() - 2));
        const std::int64_t shift = hours * 3600 + minutes * 60;
        // A zone ahead of UTC is subtracted: 10:00+03:30 is 06:30Z.
        moment += text[zone] == '+' ? -shift : shift;
    }
    return moment;
}

// A ten-character text is returned unchecked. Otherwise the offset is added first, so that the UTC
// day of the sum is the Tehran day: 21:00Z on the 21st gives the 22nd.
std::string tehranDay(const std::string& text) {
    constexpr std::int64_t offset = 3 * 3600 + 30 * 60;
    if (text.size() == 10)
        return text;
    return isoDate(tehranMoment(text) + offset);
}

// Anything but an unsigned number under "o" starts from the first row.
std::size_t pageOffset(const Json& cursor, const std::string& key) {
    if (cursor.contains(key) && cursor[key].is_object() && cursor[key].contains("o") &&
        cursor[key]["o"].is_number_unsigned())
        return cursor[key]["o"].get<std::size_t>();
    return 0;
}

// With 45 rows and pages of 20, the cursors hold 20 and 40, and then null ends the list. The desc
// flag is carried along so that the next page keeps the same direction.
Json offsetCursor(const Json& cursor, const std::string& key, std::size_t offset, std::size_t total) {
    if (offset >= total)
        return nullptr;
    Json next{{key, Json{{"o", offset}}}};
    if (cursor.contains("desc") && cursor["desc"] == true)
        next["desc"] = true;
    return next;
}

} // namespace pelvora::devserver
