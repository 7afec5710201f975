// The demo records of loans, installments and loan turns.
#include "loan_book.h"

#include <algorithm>
#include <vector>

namespace pelvora::devserver {

namespace {

// Thirty days flat, not a calendar month: twelve installments span 360 days, and their due dates
// drift against the Jalali months.
constexpr std::int64_t kMonth = 30 * kDay;

std::vector<std::int64_t> activeMembers(const ServerState& state, std::int64_t fundId) {
    std::vector<std::int64_t> out;
    for (const auto& [id, member] : state.members)
        if (member.fundId == fundId && !member.withdrawalDate)
            out.push_back(id);
    return out;
}

std::vector<std::int64_t> accountsOf(const ServerState& state, std::int64_t fundId) {
    std::vector<std::int64_t> out;
    for (const auto& [id, account] : state.accounts)
        if (account.fundId == fundId)
            out.push_back(id);
    return out;
}

// What differs from loan to loan; addLoan works out the rest. seedDemoLoans fills some plans by
// position in braces, so a field added or moved here has to be followed there.
struct LoanPlan {
    std::int64_t id = 0; // 0: a new id
    std::int64_t memberId = 0;
    const char* type = kOrdinaryLoan;
    std::int64_t amount = 0;
    std::int64_t lentAt = 0; // unix seconds
    int installments = 1;
    int paid = 0; // the first installments, each paid on its due date
    std::optional<std::int64_t> feeId;
    std::optional<std::string> trackingCode;
    std::optional<std::string> description;
};

// A loan with monthly installments from a month after lending; the last takes what the others leave.
std::int64_t addLoan(ServerState& state, std::int64_t fundId, std::int64_t account,
                     std::int64_t installmentsAccount, const LoanPlan& plan, std::int64_t creator) {
    Loan loan;
    // A fee in the ledger already names the id of its loan, so that id is taken over to keep the
    // two together.
    loan.id = plan.id != 0 ? plan.id : state.nextId("loan");
    loan.fundId = fundId;
    loan.fundAccountId = account;
    loan.installmentsFundAccountId = installmentsAccount;
    loan.memberId = plan.memberId;
    loan.type = plan.type;
    loan.amount = plan.amount;
    loan.contributionId = plan.feeId;
    loan.lendingDate = isoInstant(tehranNoon(plan.lentAt));
    loan.trackingCode = plan.trackingCode;
    loan.description = plan.description;
    loan.audit = {isoInstant(plan.lentAt), creator, std::nullopt, std::nullopt};
    state.loans.loans[loan.id] = loan;
    // Whole division drops the remainder, and the last installment makes up for it: 100 in 3 parts
    // gives 33, 33 and 100 - 33 * 2 = 34.
    const std::int64_t each = plan.amount / plan.installments;
    for (int n = 0; n < plan.installments; ++n) {
        Installment i;
        i.id = state.nextId("installment");
        i.fundId = fundId;
        i.loanId = loan.id;
        i.amount = n + 1 < plan.installments ? each : plan.amount - each * (plan.installments - 1);
        // n counts from 0, so the first installment falls 30 days after lending. The same instant
        // is the payment date of the first plan.paid installments; the rest get none.
        const std::int64_t due = tehranNoon(plan.lentAt + (n + 1) * kMonth);
        i.dueDate = isoDate(due);
        if (n < plan.paid)
            i.paymentDate = isoInstant(due);
        i.audit = loan.audit;
        state.loans.addInstallment(i);
    }
    return loan.id;
}

// With a day, the turn's date is noon of that day. With a month alone it moves to the end of the
// Jalali month, and the sign of dateOrder keeps the two kinds apart.
void addTurn(ServerState& state, std::int64_t fundId, std::int64_t memberId, const char* status,
             std::optional<std::int64_t> loanId, std::int64_t at, bool hasDay,
             std::optional<std::int64_t> amount, std::int64_t creator) {
    LoanTurn t;
    t.id = state.nextId("loanTurn");
    t.fundId = fundId;
    t.memberId = memberId;
    t.status = status;
    t.loanId = loanId;
    t.date = isoInstant(hasDay ? tehranNoon(at) : jalaliMonthEndNoon(at)); // a month alone: its last day
    t.dateOrder = hasDay ? -1073741824 : 1073741824;
    t.amount = amount;
    t.audit = {isoInstant(at - 20 * kDay), creator, std::nullopt, std::nullopt};
    state.loans.turns[t.id] = t;
}

// Runs after the ledger is seeded, because the first loans are built from its loan fee entries.
// Without such entries those loans and the first paid turn are left out; the others are still
// made.
void seedDemoLoans(ServerState& state) {
    const std::int64_t fundId = state.demoFundId;
    const std::vector<std::int64_t> members = activeMembers(state, fundId);
    const std::vector<std::int64_t> accounts = accountsOf(state, fundId);
    if (members.empty() || accounts.empty())
        return;
    const std::int64_t creator = state.funds.at(fundId).audit.createdBy;
    const std::int64_t now = unixNow();
    const std::int64_t payout = accounts.back();
    const std::int64_t repay = accounts.front();
    // Wraps around, so fewer than four members will do: with two, member(3) is the second one
    // again. The early return above keeps the modulus from being zero.
    const auto member = [&](std::size_t i) { return members[i % members.size()]; };

    // The loans whose fees the ledger holds, then the others.
    std::vector<const IncomeExpenseRecord*> fees;
    // Keeps addresses of entries inside the ledger, which must stay in place until the loop below
    // is done. That loop dereferences both ids, so entries lacking either are passed over.
    for (const auto& [id, e] : state.ledger.incomeExpenses)
        if (e.fundId == fundId && e.loanId && e.borrowerId && e.type == kLoanFeeType)
            fees.push_back(&e);
    std::int64_t firstLoan = 0;
    for (std::size_t i = 0; i < fees.size(); ++i) {
        const IncomeExpenseRecord& fee = *fees[i];
        LoanPlan plan;
        plan.id = *fee.loanId;
        plan.memberId = *fee.borrowerId;
        // The fee is one percent of the loan: a fee of 300,000 gives a loan of 30,000,000.
        plan.amount = fee.amount * 100;
        // The first loan was lent 10 months ago, the second 6, the third 2. From the fourth on, 10
        // - 4 * i is below zero and would mean a future date; std::min holds it at 2 months ago.
        plan.lentAt = std::min(now - 2 * kMonth, now - static_cast<std::int64_t>(10 - 4 * i) * kMonth);
        plan.installments = i == 0 ? 12 : 6;
        plan.paid = i == 0 ? 7 : 6; // the first in arrears, the second settled
        plan.type = i == 0 ? kOrdinaryLoan : kEmergencyLoan;
        plan.feeId = fee.id;
        plan.trackingCode = "LN-" + std::to_string(1400 + i);
        const std::int64_t id = addLoan(state, fundId, payout, repay, plan, creator);
        if (i == 0)
            firstLoan = id;
        // Each installment from scheduleOf gets the due date of the final one as its payment date,
        // in place of its own due date set by addLoan.
        if (plan.paid == plan.installments) {
            // A settled loan: its last payment is its settlement.
            for (Installment* last : scheduleOf(state, id))
                last->paymentDate = isoInstant(tehranNoon(plan.lentAt + plan.installments * kMonth));
        }
    }
    const std::int64_t inArrears =
        addLoan(state, fundId, payout, repay,
                {0, member(1), kOrdinaryLoan, 20000000, now - 8 * kMonth, 10, 4, std::nullopt, std::nullopt,
                 std::string("دو قسط عقب‌افتاده")},
                creator);
    addLoan(state, fundId, payout, repay,
            {0, member(0), kEmergencyLoan, 5000000, now - 20 * kDay, 1, 0, std::nullopt, std::string("LS-77"),
             std::string("وام یک‌جا")},
            creator);
    addLoan(state, fundId, payout, payout,
            {0, member(2), kOrdinaryLoan, 12000000, now - 14 * kMonth, 4, 4, std::nullopt, std::nullopt,
             std::nullopt},
            creator);
    addLoan(state, fundId, payout, repay,
            {0, member(3), kOrdinaryLoan, 30000000, now - 3 * kMonth, 20, 3, std::nullopt, std::nullopt,
             std::nullopt},
            creator);

    // The queue of turns: paid by two of the loans, one cancelled, the rest waiting.
    if (firstLoan != 0)
        addTurn(state, fundId, state.loans.loans.at(firstLoan).memberId, kTurnPaid, firstLoan,
                now - 11 * kMonth, true, 30000000, creator);
    addTurn(state, fundId, member(1), kTurnPaid, inArrears, now - 9 * kMonth, false, std::nullopt, creator);
    addTurn(state, fundId, member(2), kTurnCancelled, std::nullopt, now - 5 * kMonth, true, 10000000,
            creator);
    addTurn(state, fundId, member(0), kTurnWaiting, std::nullopt, now + kMonth, true, 25000000, creator);
    addTurn(state, fundId, member(1), kTurnWaiting, std::nullopt, now + 2 * kMonth, false, std::nullopt,
            creator);
    addTurn(state, fundId, member(3), kTurnWaiting, std::nullopt, now + 3 * kMonth, false, 40000000, creator);
}

// 2,000 loans of 24 installments each, spread over the fund's members and the last four years.
void seedLargeLoans(ServerState& state) {
    const std::int64_t fundId = state.largeFundId;
    const std::vector<std::int64_t> members = activeMembers(state, fundId);
    const std::vector<std::int64_t> accounts = accountsOf(state, fundId);
    if (members.empty() || accounts.empty())
        return;
    const std::int64_t creator = state.funds.at(fundId).audit.createdBy;
    const std::int64_t now = unixNow();
    for (int n = 0; n < 2000; ++n) {
        LoanPlan plan;
        plan.memberId = members[static_cast<std::size_t>(n) % members.size()];
        plan.type = n % 5 == 0 ? kEmergencyLoan : kOrdinaryLoan;
        // Both figures divide by 24, so the installments come out equal, from 1,000,000 to
        // 1,900,000.
        plan.amount = 24000000 + (n % 10) * 2400000;
        plan.lentAt = now - static_cast<std::int64_t>(n % 48) * kMonth - (n % 28) * kDay;
        plan.installments = 24;
        const std::int64_t due = (now - plan.lentAt) / kMonth;
        // A loan is n % 3 installments behind, until the clamp stops the count at 24. For n = 11,
        // 11 are due and 9 paid; for n = 40, 40 - 1 = 39 becomes 24, a loan paid in full.
        plan.paid = static_cast<int>(std::clamp<std::int64_t>(due - (n % 3), 0, 24));
        addLoan(state, fundId, accounts[static_cast<std::size_t>(n) % accounts.size()], accounts.front(),
                plan, creator);
    }
}

} // namespace

// Members, accounts and the ledger have to be seeded before this. A fund id without its fund is
// passed over, since the seeders read the creator with funds.at, which throws for an unknown id.
void seedLoans(ServerState& state) {
    if (state.demoFundId != 0 && state.funds.count(state.demoFundId))
        seedDemoLoans(state);
    if (state.demoSize == DemoSize::large && state.largeFundId != 0 && state.funds.count(state.largeFundId))
        seedLargeLoans(state);
}

} // namespace pelvora::devserver
