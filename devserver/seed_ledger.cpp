// The demo records of deposits and withdrawals, income and expense, transfers.
#include <algorithm>
#include <vector>

#include "jalali_calendar.h"
#include "server_state.h"

namespace pelvora::devserver {

namespace {

// Noon in Tehran is 08:30 UTC.
constexpr std::int64_t kNoon = 8 * 3600 + 30 * 60;

// The demo's dates are days (00:00 UTC of the day, plus kNoon for its noon in Tehran), never after today in
// Tehran: what would fall later in the current month falls on today.
struct SeedDays {
    std::vector<std::int64_t> months; // the first day of each month, oldest first, the current one last
    std::int64_t today = 0;

    SeedDays(std::int64_t now, int count)
        : months(monthStartsUntil(now, count)), today(tehranDayStart(now)) {}
    std::int64_t at(std::int64_t day) const { return std::min(day, today); }
};

std::vector<std::int64_t> memberIdsOf(const ServerState& state, std::int64_t fundId) {
    std::vector<std::int64_t> ids;
    for (const auto& [id, member] : state.members)
        if (member.fundId == fundId && !member.withdrawalDate)
            ids.push_back(id);
    return ids;
}

std::vector<std::int64_t> accountIdsOf(const ServerState& state, std::int64_t fundId) {
    std::vector<std::int64_t> ids;
    for (const auto& [id, account] : state.accounts)
        if (account.fundId == fundId)
            ids.push_back(id);
    return ids;
}

void addDeposit(ServerState& state, std::int64_t fundId, std::int64_t accountId, std::int64_t memberId,
                std::int64_t amount, std::int64_t paidAt,
                std::optional<std::pair<std::int64_t, std::int64_t>> months, const Audit& audit,
                std::optional<std::string> trackingCode = std::nullopt) {
    DepositRecord d;
    d.id = state.nextId("deposit");
    d.fundId = fundId;
    d.fundAccountId = accountId;
    d.memberId = memberId;
    d.amount = amount;
    d.paymentDate = isoInstant(paidAt + kNoon);
    if (months)
        d.forDate = std::make_pair(isoDate(months->first), isoDate(months->second));
    d.trackingCode = std::move(trackingCode);
    d.audit = audit;
    state.ledger.put(d);
}

void addEntry(ServerState& state, std::int64_t fundId, std::int64_t accountId, IncomeExpenseRecord e,
              std::int64_t at, const Audit& audit) {
    e.id = state.nextId("incomeExpense");
    e.fundId = fundId;
    e.fundAccountId = accountId;
    e.date = isoInstant(at + kNoon);
    e.audit = audit;
    state.ledger.put(e);
}

void addTransfer(ServerState& state, std::int64_t fundId, std::int64_t from, std::int64_t to,
                 std::int64_t amount, std::int64_t at, const Audit& audit,
                 std::optional<std::string> description) {
    TransferRecord t;
    t.id = state.nextId("transfer");
    t.fundId = fundId;
    t.fromAccountId = from;
    t.toAccountId = to;
    t.amount = amount;
    t.date = isoInstant(at + kNoon);
    t.description = std::move(description);
    t.audit = audit;
    state.ledger.put(t);
}

// A year of the demo fund: monthly deposits for most members, a few withdrawals, bank fees, deposit interest,
// loan fees, other costs and transfers between its accounts.
void seedDemoLedger(ServerState& state) {
    const std::int64_t fundId = state.demoFundId;
    const std::vector<std::int64_t> members = memberIdsOf(state, fundId);
    const std::vector<std::int64_t> accounts = accountIdsOf(state, fundId);
    if (members.empty() || accounts.empty())
        return;
    const std::int64_t main = accounts.front();
    const std::int64_t savings = accounts.size() > 1 ? accounts[1] : main;
    const std::int64_t loans = accounts.size() > 2 ? accounts[2] : savings;
    const std::int64_t creator = state.funds.at(fundId).audit.createdBy;
    const SeedDays days(unixNow(), 12);
    const std::vector<std::int64_t>& months = days.months;

    for (std::size_t m = 0; m < months.size(); ++m) {
        const Audit audit{isoInstant(days.at(months[m] + 5 * kDay) + kNoon), creator, std::nullopt,
                          std::nullopt};
        for (std::size_t i = 0; i < members.size(); ++i) {
            // Every third member skips a month now and then, and pays two months at once after it.
            if (i % 3 == 1 && m % 5 == 2)
                continue;
            const bool doubled = i % 3 == 1 && m % 5 == 3;
            const auto span = std::make_pair(months[m - (doubled ? 1 : 0)], months[m]);
            // Monthly shares of one to five million, so that the members' deposit figures spread.
            const std::int64_t share = static_cast<std::int64_t>(1 + i % 5) * 1000000;
            addDeposit(state, fundId, i % 4 == 3 ? savings : main, members[i], doubled ? 2 * share : share,
                       days.at(months[m] + static_cast<std::int64_t>(2 + i % 7) * kDay), span, audit,
                       "DP" + std::to_string(1000 + m * 100 + i));
        }
        IncomeExpenseRecord fee;
        fee.title = "کارمزد خدمات بانکی";
        fee.amount = -25000 - static_cast<std::int64_t>(m) * 500;
        addEntry(state, fundId, main, fee, days.at(months[m] + 27 * kDay), audit);
        if (m % 3 == 2) {
            IncomeExpenseRecord interest;
            interest.title = "سود سپرده کوتاه‌مدت";
            interest.amount = 1200000 + static_cast<std::int64_t>(m) * 10000;
            addEntry(state, fundId, savings, interest, days.at(months[m] + 28 * kDay), audit);
        }
        if (m % 2 == 1)
            addTransfer(state, fundId, main, savings, 10000000, days.at(months[m] + 20 * kDay), audit,
                        "انتقال ماهانه به پس‌انداز");
    }

    const std::int64_t middle = months[months.size() / 2];
    const Audit audit{isoInstant(middle + kNoon), creator, std::nullopt, std::nullopt};
    // Withdrawals: the first member takes some savings back twice, the last once.
    addDeposit(state, fundId, main, members.front(), -5000000, middle + 10 * kDay, std::nullopt, audit);
    addDeposit(state, fundId, savings, members.back(), -3000000, days.at(months.back() + kDay), std::nullopt,
               audit);
    if (months.size() > 3)
        addDeposit(state, fundId, main, members.front(), -1500000, months[3] + 12 * kDay, std::nullopt,
                   audit);

    // Loan fees of two loans (their loans are the loan records' concern; these ids are reserved for them).
    for (std::size_t i = 0; i < std::min<std::size_t>(2, members.size()); ++i) {
        IncomeExpenseRecord loanFee;
        loanFee.type = kLoanFeeType;
        loanFee.amount = 300000 + static_cast<std::int64_t>(i) * 150000;
        loanFee.loanId = state.nextId("loan");
        loanFee.borrowerId = members[i];
        addEntry(state, fundId, loans, loanFee, months[2 + i * 4] + 15 * kDay, audit);
    }
    IncomeExpenseRecord stationery;
    stationery.title = "خرید دفتر و لوازم‌التحریر";
    stationery.amount = -450000;
    stationery.description = "برای جلسه سالانه";
    addEntry(state, fundId, main, stationery, months[1] + 8 * kDay, audit);
    IncomeExpenseRecord gift;
    gift.title = "کمک نقدی خیرین";
    gift.amount = 5000000;
    gift.trackingCode = "GF-2040";
    addEntry(state, fundId, savings, gift, months[4] + 3 * kDay, audit);

    addTransfer(state, fundId, savings, loans, 25000000, months[6] + 2 * kDay, audit,
                "تأمین موجودی حساب وام");
    addTransfer(state, fundId, loans, main, 4000000, days.at(months.back() + 3 * kDay), audit, std::nullopt);
}

// 100,000 deposits over the large fund's members: twenty monthly deposits each for 5,000 members.
void seedLargeLedger(ServerState& state) {
    const std::int64_t fundId = state.largeFundId;
    const std::vector<std::int64_t> members = memberIdsOf(state, fundId);
    const std::vector<std::int64_t> accounts = accountIdsOf(state, fundId);
    if (members.empty())
        return;
    const std::int64_t account = accounts.empty() ? 0 : accounts.front();
    const std::int64_t creator = state.funds.at(fundId).audit.createdBy;
    const SeedDays days(unixNow(), 20);
    const std::vector<std::int64_t>& months = days.months;
    constexpr std::size_t kDeposits = 100000;
    const Audit audit{isoInstant(months.front() + kNoon), creator, std::nullopt, std::nullopt};
    for (std::size_t n = 0; n < kDeposits; ++n) {
        const std::size_t member = n % members.size();
        const std::size_t month = (n / members.size()) % months.size();
        addDeposit(state, fundId, account, members[member],
                   1000000 + static_cast<std::int64_t>(member % 10) * 100000,
                   days.at(months[month] + static_cast<std::int64_t>(member % 25) * kDay),
                   std::make_pair(months[month], months[month]), audit);
    }
}

} // namespace

std::int64_t jalaliMonthEndNoon(std::int64_t unixSeconds) {
    JalaliDay last = tehranJalaliDay(unixSeconds);
    last.day = jalaliMonthLength(last.year, last.month);
    return utcMidnightOf(last) + kNoon;
}

void seedLedger(ServerState& state) {
    if (state.demoFundId != 0)
        seedDemoLedger(state);
    if (state.demoSize == DemoSize::large && state.largeFundId != 0)
        seedLargeLedger(state);
}

} // namespace pelvora::devserver
