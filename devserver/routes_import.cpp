// The import of a first-generation backup, as the client converted it: one multipart part "data" (text/plain,
// UTF-8) holding {"m":[members with "d" deposits and "l" loans],"ie":[incomes and expenses]}. Everything is
// checked before anything is added; every amount is booked on the account of the address. A fund imports
// once.

#include "routes_import.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "json_util.h"
#include "ledger_state.h"
#include "loan_book.h"
#include "loan_state.h"
#include "server_state.h"

namespace pelvora::devserver {

namespace {

// Builds the error for the caller to throw. what is mostly the short key of the bad value, so the
// client learns the kind of field but not which record held it.
HttpError badImport(const std::string& what) {
    return HttpError(422, "اطلاعات انتقالی نامعتبر است.", Json{{"field", what}});
}

// Returns a reference into obj, or to an empty array that is static because it must outlive the
// call. A key that is present but null counts as a wrong type, even when it is optional.
const Json& arrayAt(const Json& obj, const char* key, bool required) {
    static const Json empty = Json::array();
    if (!obj.contains(key)) {
        if (required)
            throw badImport(key);
        return empty;
    }
    if (!obj[key].is_array())
        throw badImport(key);
    return obj[key];
}

// Strict form: missing, null and non-string values all fail, while an empty string is accepted.
std::string text(const Json& obj, const char* key) {
    if (!obj.contains(key) || !obj[key].is_string())
        throw badImport(key);
    return obj[key].get<std::string>();
}

std::optional<std::string> optText(const Json& obj, const char* key) {
    if (!obj.contains(key) || obj[key].is_null())
        return std::nullopt;
    // A whole number is accepted where text is expected and becomes its decimal form, so 123 is
    // read as "123".
    if (obj[key].is_number_integer())
        return std::to_string(obj[key].get<std::int64_t>());
    return text(obj, key);
}

// Only JSON integers pass; 5.0 is a floating-point value and is refused. The range is left to the
// caller.
std::int64_t integer(const Json& obj, const char* key) {
    if (!obj.contains(key) || !obj[key].is_number_integer())
        throw badImport(key);
    return obj[key].get<std::int64_t>();
}

// "2024-03-20" (plainDate) or "2024-03-20T08:30:00Z".
std::string dateText(const Json& obj, const char* key, bool plainDate) {
    const std::string value = text(obj, key);
    const std::string day = value.substr(0, 10);
    // The time of day is fixed: "2024-03-20T08:30:00Z" passes and "2024-03-20T09:00:00Z" does not.
    // A plain date must end after its ten characters.
    if (!isApiDate(day) || (plainDate ? value.size() != 10 : value != day + "T08:30:00Z"))
        throw badImport(key);
    return value;
}

std::optional<std::string> optDate(const Json& obj, const char* key, bool plainDate) {
    if (!obj.contains(key) || obj[key].is_null())
        return std::nullopt;
    return dateText(obj, key, plainDate);
}

// Holds the whole import between checking and commit. New records have no ids yet, so they point
// to each other by position; the vectors may only be appended to, or those links would lead to the
// wrong record.
struct Staged {
    std::vector<Member> members;         // new members, and replacements of members with their number
    std::vector<DepositRecord> deposits; // memberId holds the index into members
    std::vector<Loan> loans;             // memberId holds the index into members
    std::vector<std::optional<IncomeExpenseRecord>> fees; // one per loan
    std::vector<Installment> installments;                // loanId holds the index into loans
    std::vector<IncomeExpenseRecord> incomes;
};

// Checks one member with its deposits and loans and appends them to out. The state is only read
// here, so a throw at any depth leaves it unchanged.
void stageMember(ServerState& state, std::int64_t fundId, const Json& m, Staged& out) {
    if (!m.is_object())
        throw badImport("m");
    Member member;
    const std::int64_t number = integer(m, "n");
    if (number <= 0)
        throw badImport("n");
    // On a match the whole existing member is copied, id included. commit later tells the two
    // cases apart by that id: 0 means new.
    for (const auto& [id, existing] : state.members)
        if (existing.fundId == fundId && existing.membershipNumber == number)
            member = existing; // replaced with the imported data, keeping its id and user
    member.fundId = fundId;
    member.membershipNumber = number;
    member.membershipDate = dateText(m, "m", true);
    // Assigned even when absent, so an import without "w" clears the withdrawal date of an
    // existing member.
    member.withdrawalDate = optDate(m, "w", true);
    // Starts from the existing profile, so the optional entries missing from the import keep their
    // old values; both names are always overwritten.
    Json profile = member.profile.is_object() ? member.profile : Json::object();
    profile["firstName"] = text(m, "f");
    profile["lastName"] = text(m, "a");
    const std::pair<const char*, const char*> optional[] = {
        {"t", "fatherName"},        {"i", "phone"},          {"r", "address"},  {"p", "postalCode"},
        {"o", "bankAccountNumber"}, {"c", "bankCardNumber"}, {"s", "bankSheba"}};
    for (const auto& [key, name] : optional)
        if (auto value = optText(m, key))
            profile[name] = *value;
    if (auto birth = optDate(m, "b", true))
        profile["birthDate"] = *birth;
    member.profile = profile;
    // Taken before the push, the size is the position this member is about to get: 0 for the
    // first, 1 for the second.
    const auto index = static_cast<std::int64_t>(out.members.size());
    out.members.push_back(member);

    for (const Json& d : arrayAt(m, "d", false)) {
        if (!d.is_object())
            throw badImport("d");
        DepositRecord deposit;
        deposit.memberId = index;
        deposit.amount = integer(d, "a");
        deposit.paymentDate = dateText(d, "p", false);
        // Inside a deposit "f" is the period paid for, not the first name as on the member. It
        // must be exactly two plain dates, start and end.
        if (d.contains("f")) {
            const Json& months = d["f"];
            if (!months.is_array() || months.size() != 2)
                throw badImport("f");
            // The two elements are given names so that dateText, which reads by key, can check
            // them; an error then names "from" or "to".
            const Json pair{{"from", months[0]}, {"to", months[1]}};
            deposit.forDate = std::make_pair(dateText(pair, "from", true), dateText(pair, "to", true));
        }
        deposit.description = optText(d, "d");
        out.deposits.push_back(deposit);
    }
    for (const Json& l : arrayAt(m, "l", false)) {
        if (!l.is_object())
            throw badImport("l");
        Loan loan;
        loan.memberId = index;
        loan.type = kOrdinaryLoan;
        loan.amount = integer(l, "a");
        loan.lendingDate = dateText(l, "l", false);
        loan.description = optText(l, "d");
        // Counts the loans of all members staged so far: if the first member had two, the next
        // member's first loan gets 2.
        const auto loanIndex = static_cast<std::int64_t>(out.loans.size());
        std::int64_t sum = 0;
        // The key is required but the list may be empty; the sum is then 0 and only a loan amount
        // of 0 passes.
        for (const Json& i : arrayAt(l, "i", true)) {
            if (!i.is_object())
                throw badImport("i");
            Installment installment;
            installment.loanId = loanIndex;
            installment.amount = integer(i, "a");
            installment.dueDate = dateText(i, "u", true);
            installment.paymentDate = optDate(i, "p", false);
            installment.description = optText(i, "d");
            // The builtin returns true when the sum does not fit in 64 bits. Without it, a wrapped
            // sum could not be compared with the loan amount.
            if (__builtin_add_overflow(sum, installment.amount, &sum))
                throw badImport("a");
            out.installments.push_back(installment);
        }
        // The instalments must add up to the loan exactly: 100 + 100 + 100 fits a loan of 300,
        // while 100 + 100 + 90 is refused.
        if (sum != loan.amount)
            throw badImport("a");
        // The fee is optional, but an entry is pushed for each loan, empty or not, because commit
        // reads fees[n] alongside loans[n].
        std::optional<IncomeExpenseRecord> fee;
        if (l.contains("c")) {
            IncomeExpenseRecord e;
            e.type = kLoanFeeType;
            e.amount = integer(l, "c");
            // A fee has no date of its own in the input and takes the day the loan was lent.
            e.date = loan.lendingDate;
            fee = e;
        }
        out.loans.push_back(loan);
        out.fees.push_back(fee);
    }
}

// Entries outside any loan. They get neither a loan nor a borrower, here or in commit.
void stageIncome(const Json& ie, Staged& out) {
    if (!ie.is_object())
        throw badImport("ie");
    IncomeExpenseRecord e;
    e.title = text(ie, "t");
    e.amount = integer(ie, "a");
    e.date = dateText(ie, "e", false);
    e.description = optText(ie, "d");
    out.incomes.push_back(e);
}

// Writes the staged records and turns positions into ids. Members come first, then deposits and
// loans, then instalments, because each step needs the ids given out before it. The input is not
// checked again here.
void commit(ServerState& state, std::int64_t fundId, std::int64_t accountId, std::int64_t userId,
            Staged& staged) {
    // Taken once, so that all records of an import carry the same time.
    const std::string now = isoInstant(unixNow());
    // Filled in the order of staged.members, so entry i is the id of member i; with ids {40, 41},
    // a deposit holding 1 belongs to member 41.
    std::vector<std::int64_t> memberIds;
    for (Member& m : staged.members) {
        if (m.id == 0) {
            m.id = state.nextId("member");
            // Only new members get a creation entry. Replaced ones keep theirs and have the update
            // half set instead.
            m.audit = {now, userId, std::nullopt, std::nullopt};
        } else {
            m.audit.updatedAt = now;
            m.audit.updatedBy = userId;
        }
        state.members[m.id] = m;
        memberIds.push_back(m.id);
    }
    const Audit audit{now, userId, std::nullopt, std::nullopt};
    // Each record is copied, so the position held in staged is not overwritten by the id.
    for (DepositRecord d : staged.deposits) {
        d.id = state.nextId("deposit");
        d.fundId = fundId;
        d.fundAccountId = accountId;
        d.memberId = memberIds[static_cast<std::size_t>(d.memberId)];
        d.audit = audit;
        state.ledger.put(d);
    }
    std::vector<std::int64_t> loanIds;
    for (std::size_t n = 0; n < staged.loans.size(); ++n) {
        Loan loan = staged.loans[n];
        loan.id = state.nextId("loan");
        loan.fundId = fundId;
        loan.fundAccountId = accountId;
        // The lending and the repayments are both booked on the account from the address.
        loan.installmentsFundAccountId = accountId;
        loan.memberId = memberIds[static_cast<std::size_t>(loan.memberId)];
        loan.audit = audit;
        // Fee and loan refer to each other. The loan's id is therefore given out before the fee is
        // filled, and the loan is stored only after contributionId is set.
        if (auto& fee = staged.fees[n]) {
            fee->id = state.nextId("incomeExpense");
            fee->fundId = fundId;
            fee->fundAccountId = accountId;
            fee->loanId = loan.id;
            fee->borrowerId = loan.memberId;
            fee->audit = audit;
            state.ledger.put(*fee);
            loan.contributionId = fee->id;
        }
        state.loans.loans[loan.id] = loan;
        loanIds.push_back(loan.id);
    }
    for (Installment i : staged.installments) {
        i.id = state.nextId("installment");
        i.fundId = fundId;
        i.loanId = loanIds[static_cast<std::size_t>(i.loanId)];
        i.audit = audit;
        // By now every loan is stored, so loanId names an existing one.
        state.loans.addInstallment(i);
    }
    for (IncomeExpenseRecord e : staged.incomes) {
        e.id = state.nextId("incomeExpense");
        e.fundId = fundId;
        e.fundAccountId = accountId;
        e.audit = audit;
        state.ledger.put(e);
    }
}

// Compares without regard to ASCII case or spaces, so "Text/Plain;charset=UTF-8" equals
// "text/plain; charset=utf-8". The arguments are copies, as they are changed on the way.
bool sameText(std::string a, std::string b) {
    for (auto* s : {&a, &b})
        for (char& c : *s)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    a.erase(std::remove(a.begin(), a.end(), ' '), a.end());
    b.erase(std::remove(b.begin(), b.end(), ' '), b.end());
    return a == b;
}

} // namespace

void registerImportRoutes(httplib::Server& server, Context& ctx) {
    server.Post(R"(/v1/fund/(\d+)/account/(\d+)/import/1)",
                authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    static std::set<std::int64_t> importedFunds; // under the state lock
                    FundAccess access = fundAccess(ctx, auth, pathId(req, 1, "صندوق یافت نشد."));
                    if (!access.manages())
                        throw forbidden();
                    const std::int64_t accountId = pathId(req, 2, "حساب یافت نشد.");
                    const auto account = ctx.state.accounts.find(accountId);
                    // An account of another fund gets the same answer as one that does not exist.
                    if (account == ctx.state.accounts.end() || account->second.fundId != access.fund.id)
                        throw notFound("حساب یافت نشد.");
                    // Exactly one part is accepted; the count matters because files may hold
                    // several parts under one name.
                    if (!req.is_multipart_form_data() || req.files.size() != 1 || !req.files.count("data"))
                        throw HttpError(400, "فایل ارسالی نامعتبر است.");
                    const httplib::MultipartFormData& part = req.files.find("data")->second;
                    // The data has to come as a plain form field: a part with a file name is
                    // refused even if its type is right.
                    if (!part.filename.empty() || !sameText(part.content_type, "text/plain; charset=utf-8"))
                        throw HttpError(400, "فایل ارسالی نامعتبر است.");
                    if (importedFunds.count(access.fund.id))
                        throw HttpError(409, "اطلاعات پلورا ۱ این صندوق قبلا منتقل شده است.");
                    Json root;
                    try {
                        // Text that is not JSON gives 400, while JSON with wrong content gives 422
                        // through badImport.
                        root = Json::parse(part.content);
                    } catch (const Json::exception&) {
                        throw HttpError(400, "اطلاعات انتقالی نامعتبر است.");
                    }
                    if (!root.is_object())
                        throw badImport("root");
                    // Local to the request: if a later check throws, everything staged is dropped
                    // with it.
                    Staged staged;
                    for (const Json& m : arrayAt(root, "m", true))
                        stageMember(ctx.state, access.fund.id, m, staged);
                    for (const Json& ie : arrayAt(root, "ie", true))
                        stageIncome(ie, staged);
                    commit(ctx.state, access.fund.id, accountId, auth.user.id, staged);
                    // Marked only after the commit, so a refused import can be corrected and sent
                    // again.
                    importedFunds.insert(access.fund.id);
                    // Replaced members are counted with the new ones. Loan fees are not part of
                    // incomeExpenses, which covers the "ie" entries alone.
                    sendData(res,
                             Json{{"members", staged.members.size()},
                                  {"deposits", staged.deposits.size()},
                                  {"loans", staged.loans.size()},
                                  {"installments", staged.installments.size()},
                                  {"incomeExpenses", staged.incomes.size()}},
                             201);
                }));
}

} // namespace pelvora::devserver
