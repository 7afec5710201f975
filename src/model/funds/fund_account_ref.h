#pragma once

#include "core/base/json_kit.h"
#include "model/common/record_identity.h"
#include "model/common/shared_optional.h"
#include "model/funds/bank.h"
#include "model/funds/fund_account.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// The short account of list rows, filters and pickers. `bank` is client state, looked up on first use.
struct FundAccountRef {
    qint64 id = 0;
    QString title;
    std::optional<qint64> bankID;
    std::optional<Bank> bank;

    FundAccountRef() = default;
    FundAccountRef(qint64 id, QString title, std::optional<qint64> bankID = std::nullopt)
        : id(id), title(std::move(title)), bankID(bankID) {}
    explicit FundAccountRef(const FundAccount& account)
        : id(account.id), title(account.title), bankID(account.bankID) {}

    friend bool operator==(const FundAccountRef& a, const FundAccountRef& b) { return sameRecord(a, b); }
};

FundAccountRef parseFundAccountRef(const Json& object);
// Whether two references are alike in every field (== compares the ids only).
bool sameFundAccountRef(const FundAccountRef& a, const FundAccountRef& b);
// The account of a list row, held once for all the rows read on this thread that name it alike.
SharedOptional<FundAccountRef> sharedFundAccountRef(std::optional<FundAccountRef> account);
// A JSON list of references, sorted by id.
QList<FundAccountRef> parseFundAccountRefs(const Json& array);
// The ids in list order (account filters).
QList<qint64> accountIdsOf(const QList<FundAccountRef>& refs);

} // namespace pelvora
