/*
 * Reads transfers between two fund accounts from JSON, writes them back and supplies their report
 * columns. A shared helper fills the fields common to the plain transfer, the list row and the
 * details; the row then adds both account records and the details add the creator. Pages are
 * assembled from the row parser and a cursor parser, and no state is kept between calls.
 */
#include "model/ledger/transfer.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"
#include "model/common/report_text.h"
#include "model/lists/column_titles.h"
#include "model/lists/list_descriptors.h"

namespace pelvora {

namespace {

// Works on the base part of whichever transfer type is passed in. It replaces the whole audit
// field, so anything a caller adds there has to be set afterwards.
void readTransferInto(Transfer& t, const Json& o, AuditNames names) {
    t.id = required<qint64>(o, "id");
    t.fundAccountFromID = required<qint64>(o, "fundAccountFromID");
    t.fundAccountToID = required<qint64>(o, "fundAccountToID");
    t.amount = required<qint64>(o, "amount");
    t.date = requiredApiDate(o, "date");
    t.trackingCode = optional<QString>(o, "trackingCode");
    t.description = optional<QString>(o, "description");
    t.audit = parseAuditFields(o, names);
}

} // namespace

Transfer parseTransfer(const Json& object) {
    Transfer t;
    readTransferInto(t, object, AuditNames::skip);
    return t;
}

TransferListItem parseTransferListItem(const Json& object) {
    TransferListItem row;
    readTransferInto(row, object, AuditNames::skip);
    // Both account records are required besides the two ids already read. The ids and the records
    // are not compared with each other.
    row.fundAccountFrom = requiredRecord(object, "fundAccountFrom", parseFundAccountRef);
    row.fundAccountTo = requiredRecord(object, "fundAccountTo", parseFundAccountRef);
    row.expanded = false;
    return row;
}

TransferDetails parseTransferDetails(const Json& object) {
    TransferDetails d;
    readTransferInto(d, object, AuditNames::read);
    // Set after the shared reader, whose assignment to audit would otherwise discard it.
    d.audit.creator = requiredRecord(object, "creator", parseUserName);
    return d;
}

TransferStatistics parseTransferStatistics(const Json& object) {
    const Json& s = requiredObject(object, "statistics");
    return {required<qint64>(s, "count"), required<qint64>(s, "amount")};
}

Json toJson(const Transfer& t) {
    Json o = Json::object();
    // The id is written whatever its value, whereas an income or expense entry leaves out an id of
    // 0.
    o["id"] = t.id;
    o["fundAccountFromID"] = t.fundAccountFromID;
    o["fundAccountToID"] = t.fundAccountToID;
    o["amount"] = t.amount;
    o["date"] = jalaliToJson(t.date);
    putIfPresent(o, "trackingCode", t.trackingCode);
    putIfPresent(o, "description", t.description);
    return o;
}

TransferCursor firstTransferCursor(TransferSortItem sort) {
    return firstCursorOf<TransferCursor>(sortChoice<TransferList>(sort));
}

TransferPage parseTransferPage(const Json& body) {
    return parseListPage<TransferListItem, TransferCursor>(
        requiredObject(body, "data"), parseTransferListItem, parseListCursor<TransferCursorKeys>);
}

// Only turns the bytes into JSON; the overload above does the reading, so both accept the same
// reply layout.
TransferPage parseTransferPage(const QByteArray& body) {
    return parseTransferPage(parseJson(body));
}

// The account columns show the titles from the nested records, not the ids. The id itself goes out
// as text and the amount as a number.
std::optional<ReportValue> TransferListItem::columnValue(const QString& column) const {
    if (column == columns::amount)
        return ReportValue(amount);
    if (column == columns::fromAccount)
        return ReportValue(fundAccountFrom.title);
    if (column == columns::toAccount)
        return ReportValue(fundAccountTo.title);
    if (column == columns::date)
        return ReportValue(date.withoutTime()); // a date column: no time of day
    if (column == columns::id)
        return ReportValue(QString::number(id));
    if (column == columns::trackingCode)
        return textOrNothing(trackingCode);
    if (column == columns::description)
        return textOrNothing(description);
    // A column that a transfer does not have gives an empty value, not an error.
    return std::nullopt;
}

} // namespace pelvora
