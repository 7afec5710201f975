/*
 * Reads deposits from JSON as plain records, list rows, details and pages, writes them back, and
 * supplies a row's values to reports by column title. The deposit readers share readDepositInto
 * and then add what their own type carries. List rows pass their account and member through shared
 * records, so rows that name the same ones need not each keep a copy.
 */
#include "model/ledger/deposit.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"
#include "model/common/report_text.h"
#include "model/lists/column_titles.h"
#include "model/lists/list_descriptors.h"
#include "model/lists/list_filter_json.h"

namespace pelvora {

namespace {

std::optional<DepositMonths> readMonths(const Json& o) {
    // A missing key and an explicit null both mean no months; anything else that is not a list of
    // exactly two entries is an error rather than being ignored.
    const auto it = o.find("forDate");
    if (it == o.end() || it->is_null())
        return std::nullopt;
    if (!it->is_array() || it->size() != 2)
        throw ParseError("'forDate' is not a list of two dates");
    // The first entry starts the range and the second ends it, the same order in which toJson
    // writes them.
    return DepositMonths{apiDateFromJson((*it)[0], "forDate"), apiDateFromJson((*it)[1], "forDate")};
}

void readDepositInto(Deposit& d, const Json& o) {
    d.id = required<qint64>(o, "id");
    // The account id may be missing and is then 0, while id, memberID and amount have to be there.
    d.fundAccountID = optional<qint64>(o, "fundAccountID").value_or(0);
    d.memberID = required<qint64>(o, "memberID");
    d.amount = required<qint64>(o, "amount");
    d.paymentDate = requiredApiDate(o, "paymentDate");
    d.forDate = readMonths(o);
    d.trackingCode = optional<QString>(o, "trackingCode");
    d.description = optional<QString>(o, "description");
}

} // namespace

Deposit parseDeposit(const Json& object) {
    Deposit d;
    readDepositInto(d, object);
    return d;
}

DepositListItem parseDepositListItem(const Json& object) {
    DepositListItem row;
    readDepositInto(row, object);
    row.fundAccount = sharedFundAccountRef(optionalRecord(object, "fundAccount", parseFundAccountRef));
    std::optional<MemberRef> member = optionalRecord(object, "member", parseMemberRef);
    // Read before the member is moved into the call below; a row without a member uses key 0.
    const qint64 memberKey = member ? member->membershipNumber : 0;
    // The membership number alone does not make two members alike. If the profile, leader or
    // withdrawal date differs, the rows must not share a record, or one row would show the other's
    // member. A field that rows come to depend on has to be compared here too.
    row.member = sharedRecord(std::move(member), memberKey, [](const MemberRef& a, const MemberRef& b) {
        return a.membershipNumber == b.membershipNumber && a.withdrawalDate == b.withdrawalDate &&
               a.profile == b.profile && a.leaderID == b.leaderID;
    });
    return row;
}

DepositDetails parseDepositDetails(const Json& object) {
    DepositDetails d;
    readDepositInto(d, object);
    d.audit = parseAuditFields(object, AuditNames::read);
    // Not passed through sharedRecord as in the list: sharing pays off across many rows, and this
    // is a single record.
    d.member = optionalRecord(object, "member", parseMemberRef);
    return d;
}

DepositStatistics parseDepositStatistics(const Json& object) {
    const Json& s = requiredObject(object, "statistics");
    // Both values are qint64, so swapping them would still compile; the order has to follow the
    // fields of DepositStatistics.
    return {required<qint64>(s, "count"), required<qint64>(s, "amount")};
}

Json toJson(const Deposit& d) {
    Json o = Json::object();
    o["id"] = d.id;
    o["fundAccountID"] = d.fundAccountID;
    // A memberID of 0 names no member and is left out; depositCreateJson gives the members as a
    // list. The deposit's own id, by contrast, is written even when it is 0.
    if (d.memberID != 0)
        o["memberID"] = d.memberID;
    o["amount"] = d.amount;
    o["paymentDate"] = jalaliToJson(d.paymentDate);
    if (d.forDate)
        o["forDate"] = Json::array({jalaliToJson(d.forDate->first), jalaliToJson(d.forDate->last)});
    putIfPresent(o, "trackingCode", d.trackingCode);
    putIfPresent(o, "description", d.description);
    return o;
}

Json depositCreateJson(const Deposit& deposit, const QList<qint64>& memberIds,
                       const std::optional<qint64>& requestId) {
    // The member ids go inside the deposit, while the request stands beside it: members 3 and 8
    // with request 12 give {"deposit": {..., "memberIDs": [3, 8]}, "request": {"id": 12}}. Without
    // a request id the "request" key is absent.
    Json record = toJson(deposit);
    record["memberIDs"] = idListJson(memberIds);
    Json body = Json::object();
    body["deposit"] = std::move(record);
    if (requestId)
        body["request"] = Json{{"id", *requestId}};
    return body;
}

DepositListItem depositListItemFromDeposit(const Deposit& deposit,
                                           const std::optional<FundAccountRef>& account,
                                           const std::optional<MemberRef>& member) {
    // The fields are copied one by one, so a field added to Deposit stays at its default in the
    // row until it is copied here too. Nothing checks that the account and member passed in match
    // the deposit's ids; the caller has to pair them.
    DepositListItem row;
    row.id = deposit.id;
    row.fundAccountID = deposit.fundAccountID;
    row.memberID = deposit.memberID;
    row.amount = deposit.amount;
    row.paymentDate = deposit.paymentDate;
    row.forDate = deposit.forDate;
    row.trackingCode = deposit.trackingCode;
    row.description = deposit.description;
    row.fundAccount = account;
    row.member = member;
    return row;
}

DepositCursor firstDepositCursor(DepositSortItem sort) {
    return firstCursorOf<DepositCursor>(sortChoice<DepositList>(sort));
}

DepositPage parseDepositPage(const Json& body) {
    // Rows and cursor both lie under "data", and the general page reader is given one parser for
    // each.
    return parseListPage<DepositListItem, DepositCursor>(requiredObject(body, "data"), parseDepositListItem,
                                                         parseListCursor<DepositCursorKeys>);
}

DepositPage parseDepositPage(const QByteArray& body) {
    return parseDepositPage(parseJson(body));
}

std::optional<ReportValue> DepositListItem::columnValue(const QString& column) const {
    // None has two causes here: a title that has no reader, or a row with nothing to show in that
    // column.
    const ReportColumn read = reportColumn(column);
    return read ? read(*this) : std::nullopt;
}

// The returned readers capture nothing and take the row as their argument, so a title looked up
// once serves any number of rows. An unknown title gives null, which a caller has to test before
// the call, as columnValue does.
DepositListItem::ReportColumn DepositListItem::reportColumn(const QString& column) {
    using Row = DepositListItem;
    if (column == columns::amount)
        return [](const Row& r) { return std::optional<ReportValue>(r.amount); };
    // Three titles share one reader: whichever of them the report uses, the value is the full name
    // of the row's member, and there is none when the member or its profile is missing.
    if (column == columns::depositorWithdrawer || column == columns::depositor ||
        column == columns::withdrawer)
        return [](const Row& r) {
            return r.member && r.member->profile
                       ? std::optional<ReportValue>(personFullName(*r.member->profile))
                       : std::nullopt;
        };
    // Given as text, like the id column below, whereas the amount is passed on as a number.
    if (column == columns::membershipNumber)
        return [](const Row& r) {
            return r.member ? std::optional<ReportValue>(QString::number(r.member->membershipNumber))
                            : std::nullopt;
        };
    if (column == columns::date) // a date column: no time of day
        return [](const Row& r) { return std::optional<ReportValue>(r.paymentDate.withoutTime()); };
    // The two ends of the range become a single text; a deposit without months has no value here.
    if (column == columns::forMonth)
        return [](const Row& r) {
            return r.forDate ? std::optional<ReportValue>(monthRangeText(r.forDate->first, r.forDate->last))
                             : std::nullopt;
        };
    if (column == columns::account)
        return [](const Row& r) {
            return r.fundAccount ? std::optional<ReportValue>(r.fundAccount->title) : std::nullopt;
        };
    if (column == columns::id)
        return [](const Row& r) { return std::optional<ReportValue>(QString::number(r.id)); };
    if (column == columns::trackingCode)
        return [](const Row& r) { return textOrNothing(r.trackingCode); };
    if (column == columns::description)
        return [](const Row& r) { return textOrNothing(r.description); };
    return nullptr;
}

} // namespace pelvora
