#include "model/ledger/deposit.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"
#include "model/common/report_text.h"
#include "model/lists/column_titles.h"
#include "model/lists/list_filter_json.h"

namespace pelvora {

namespace {

std::optional<DepositMonths> readMonths(const Json& o) {
    const auto it = o.find("forDate");
    if (it == o.end() || it->is_null())
        return std::nullopt;
    if (!it->is_array() || it->size() != 2)
        throw ParseError("'forDate' is not a list of two dates");
    return DepositMonths{apiDateFromJson((*it)[0], "forDate"), apiDateFromJson((*it)[1], "forDate")};
}

void readDepositInto(Deposit& d, const Json& o, AuditNames names) {
    d.id = required<qint64>(o, "id");
    d.fundAccountID = optional<qint64>(o, "fundAccountID").value_or(0);
    d.memberID = required<qint64>(o, "memberID");
    d.amount = required<qint64>(o, "amount");
    d.paymentDate = requiredApiDate(o, "paymentDate");
    d.forDate = readMonths(o);
    d.trackingCode = optional<QString>(o, "trackingCode");
    d.description = optional<QString>(o, "description");
    d.audit = parseAuditFields(o, names);
}

} // namespace

Deposit parseDeposit(const Json& object) {
    Deposit d;
    readDepositInto(d, object, AuditNames::skip);
    return d;
}

DepositListItem parseDepositListItem(const Json& object) {
    DepositListItem row;
    readDepositInto(row, object, AuditNames::skip);
    row.fundAccount = optionalRecord(object, "fundAccount", parseFundAccountRef);
    row.member = optionalRecord(object, "member", parseMemberRef);
    row.expanded = false;
    return row;
}

DepositDetails parseDepositDetails(const Json& object) {
    DepositDetails d;
    readDepositInto(d, object, AuditNames::read);
    d.member = optionalRecord(object, "member", parseMemberRef);
    return d;
}

DepositStatistics parseDepositStatistics(const Json& object) {
    const Json& s = requiredObject(object, "statistics");
    return {required<qint64>(s, "count"), required<qint64>(s, "amount")};
}

Json toJson(const Deposit& d) {
    Json o = Json::object();
    o["id"] = d.id;
    o["fundAccountID"] = d.fundAccountID;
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
    return DepositCursor::first("paymentDate", sort == DepositSortItem::newest);
}

DepositPage parseDepositPage(const Json& body) {
    return parseListPage<DepositListItem, DepositCursor>(requiredObject(body, "data"), parseDepositListItem,
                                                         parseListCursor<DepositCursorKeys>);
}

DepositPage parseDepositPage(const QByteArray& body) {
    return parseDepositPage(parseJson(body));
}

std::optional<ReportValue> DepositListItem::columnValue(const QString& column) const {
    if (column == columns::amount)
        return ReportValue(amount);
    if (column == columns::depositorWithdrawer || column == columns::depositor ||
        column == columns::withdrawer)
        return member && member->profile ? std::optional<ReportValue>(personFullName(*member->profile))
                                         : std::nullopt;
    if (column == columns::membershipNumber)
        return member ? std::optional<ReportValue>(QString::number(member->membershipNumber)) : std::nullopt;
    if (column == columns::date)
        return ReportValue(paymentDate.withoutTime()); // a date column: no time of day
    if (column == columns::forMonth)
        return forDate ? std::optional<ReportValue>(monthRangeText(forDate->first, forDate->last))
                       : std::nullopt;
    if (column == columns::account)
        return fundAccount ? std::optional<ReportValue>(fundAccount->title) : std::nullopt;
    if (column == columns::id)
        return ReportValue(QString::number(id));
    if (column == columns::trackingCode)
        return textOrNothing(trackingCode);
    if (column == columns::description)
        return textOrNothing(description);
    return std::nullopt;
}

} // namespace pelvora
