/*
 * Reads fund accounts with their statistics, writes an account back to JSON and adds up the totals
 * of the selected accounts. One table of keys and member pointers drives both the parsing and the
 * summing, so the two cannot cover different fields. parseFundAccounts sets the selected flags
 * from the stored ids, and sumFundAccountStatistics later relies on those flags.
 */
#include "model/funds/fund_account.h"

#include "model/common/record_json.h"

#include <algorithm>
#include <string>

namespace pelvora {

namespace {

// Every field with its key, in order; the one table for reading and summing.
constexpr std::pair<const char*, qint64 FundAccountStatistics::*> statisticsFields[] = {
    {"deposit", &FundAccountStatistics::deposit},
    {"withdrawal", &FundAccountStatistics::withdrawal},
    {"contribution", &FundAccountStatistics::contribution},
    {"otherIncome", &FundAccountStatistics::otherIncome},
    {"expense", &FundAccountStatistics::expense},
    {"transferFrom", &FundAccountStatistics::transferFrom},
    {"transferTo", &FundAccountStatistics::transferTo},
    {"ordinaryLoan", &FundAccountStatistics::ordinaryLoan},
    {"ordinaryLoanCount", &FundAccountStatistics::ordinaryLoanCount},
    {"ordinaryLoanTo", &FundAccountStatistics::ordinaryLoanTo},
    {"ordinaryLoanBalance", &FundAccountStatistics::ordinaryLoanBalance},
    {"ordinaryLoanBalanceCount", &FundAccountStatistics::ordinaryLoanBalanceCount},
    {"ordinaryLoanArrears", &FundAccountStatistics::ordinaryLoanArrears},
    {"emergencyLoan", &FundAccountStatistics::emergencyLoan},
    {"emergencyLoanCount", &FundAccountStatistics::emergencyLoanCount},
    {"emergencyLoanTo", &FundAccountStatistics::emergencyLoanTo},
    {"emergencyLoanBalance", &FundAccountStatistics::emergencyLoanBalance},
    {"emergencyLoanBalanceCount", &FundAccountStatistics::emergencyLoanBalanceCount},
    {"emergencyLoanArrears", &FundAccountStatistics::emergencyLoanArrears},
};

// Shared by the list and the details reader, which differ in `names`: the list skips the names in
// the audit fields, the details read them.
void readFundAccountInto(FundAccount& a, const Json& o, AuditNames names) {
    a.id = optional<qint64>(o, "id").value_or(0);
    a.fundID = optional<qint64>(o, "fundID").value_or(0);
    a.title = required<QString>(o, "title");
    a.bankID = optional<qint64>(o, "bankID");
    a.bankAccountNumber = optional<QString>(o, "bankAccountNumber");
    a.bankCardNumber = optional<QString>(o, "bankCardNumber");
    a.bankSheba = optional<QString>(o, "bankSheba");
    (void)optional<QString>(o, "status"); // read as text, not kept
    a.audit = parseAuditFields(o, names);
    // An account may come without statistics, but once the object is there it must hold every key
    // of the table above, since parseFundAccountStatistics requires each one.
    a.statistics = optionalRecord(o, "statistics", parseFundAccountStatistics);
    // Holds until parseFundAccounts compares the account with the stored ids.
    a.selected = true;
}

} // namespace

FundAccountStatistics parseFundAccountStatistics(const Json& o) {
    FundAccountStatistics s;
    // `field` is a pointer to member, so s.*field is the total that belongs to `key`.
    for (const auto& [key, field] : statisticsFields)
        s.*field = required<qint64>(o, key);
    return s;
}

FundAccount parseFundAccount(const Json& object) {
    FundAccount a;
    readFundAccountInto(a, object, AuditNames::skip);
    return a;
}

FundAccountDetails parseFundAccountDetails(const Json& object) {
    FundAccountDetails d;
    d.bank = optionalRecord(object, "bank", parseBank);
    const std::optional<Bank> bank = d.bank;
    readFundAccountInto(d, object, AuditNames::read);
    d.bank = bank;
    return d;
}

Json toJson(const FundAccount& a) {
    Json o = Json::object();
    // 0 is what the reader puts in for a missing id, so it is left out rather than sent as a real
    // one.
    if (a.id != 0)
        o["id"] = a.id;
    o["title"] = a.title;
    putIfPresent(o, "bankID", a.bankID);
    putIfPresent(o, "bankAccountNumber", a.bankAccountNumber);
    putIfPresent(o, "bankCardNumber", a.bankCardNumber);
    putIfPresent(o, "bankSheba", a.bankSheba);
    return o;
}

QList<FundAccount> parseFundAccounts(const Json& array, const std::optional<QStringList>& checkedIds) {
    QList<FundAccount> accounts = recordList(array, "fundAccounts", parseFundAccount);
    // Ids are compared as decimal text, so account 7 matches a stored "7". Without a stored list
    // the accounts stay selected as read; a stored but empty list deselects them all.
    if (checkedIds)
        for (FundAccount& a : accounts)
            a.selected = checkedIds->contains(QString::number(a.id));
    // Stable, so accounts with equal ids, such as several read without an id and therefore holding
    // 0, keep the order of the array.
    std::stable_sort(accounts.begin(), accounts.end(),
                     [](const FundAccount& x, const FundAccount& y) { return x.id < y.id; });
    return accounts;
}

FundAccountStatistics sumFundAccountStatistics(const QList<FundAccount>& accounts) {
    FundAccountStatistics sum;
    for (const FundAccount& a : accounts) {
        // The statistics are dereferenced below, so an account without them has to be passed over
        // even when it is selected.
        if (!a.selected || !a.statistics)
            continue;
        // The check runs on each addition in list order, so a running total that leaves the range
        // throws even if a later negative value would bring it back. With 9223372036854775807
        // summed so far, adding 1 throws, and the message names the key.
        for (const auto& [key, field] : statisticsFields)
            if (__builtin_add_overflow(sum.*field, (*a.statistics).*field, &(sum.*field)))
                throw ParseError(std::string("the accounts' ") + key + " does not fit a 64-bit total");
    }
    return sum;
}

} // namespace pelvora
