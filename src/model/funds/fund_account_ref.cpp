/*
 * Reads short account references, singly or as a list sorted by id, and lets list rows share the
 * ones that are alike. Sharing goes by sameFundAccountRef, because two references can be == and
 * still differ in title or bank.
 */
#include "model/funds/fund_account_ref.h"

#include "model/common/record_json.h"

#include <algorithm>

namespace pelvora {

FundAccountRef parseFundAccountRef(const Json& o) {
    return FundAccountRef(optional<qint64>(o, "id").value_or(0), sharedText(required<QString>(o, "title")),
                          optional<qint64>(o, "bankID"));
}

// A field added to FundAccountRef has to be compared here as well, or rows whose accounts differ
// only in it could end up sharing one record.
bool sameFundAccountRef(const FundAccountRef& a, const FundAccountRef& b) {
    return a.id == b.id && a.title == b.title && a.bankID == b.bankID && a.bank == b.bank;
}

SharedOptional<FundAccountRef> sharedFundAccountRef(std::optional<FundAccountRef> account) {
    // Taken before the move below, so the key does not depend on a moved-from account; no account
    // gives key 0.
    const qint64 key = account ? account->id : 0;
    return sharedRecord(std::move(account), key, sameFundAccountRef);
}

QList<FundAccountRef> parseFundAccountRefs(const Json& array) {
    QList<FundAccountRef> refs = recordList(array, "fundAccounts", parseFundAccountRef);
    std::stable_sort(refs.begin(), refs.end(),
                     [](const FundAccountRef& a, const FundAccountRef& b) { return a.id < b.id; });
    return refs;
}

QList<qint64> accountIdsOf(const QList<FundAccountRef>& refs) {
    QList<qint64> ids;
    ids.reserve(refs.size());
    for (const FundAccountRef& r : refs)
        ids.append(r.id);
    return ids;
}

} // namespace pelvora
