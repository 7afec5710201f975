/*
 * Reads income and expense entries from JSON, writes them back and supplies their report columns.
 * One helper fills the fields that the plain entry, the list row and the details have in common;
 * the row and details parsers then add the account, loan or creator. A page is read with the row
 * parser for its items and a cursor parser for the way to the next page. Nothing is kept between
 * calls.
 */
#include "model/ledger/income_expense.h"

#include "core/l10n/date_text.h"
#include "model/common/record_json.h"
#include "model/common/report_text.h"
#include "model/lists/column_titles.h"
#include "model/lists/list_descriptors.h"

namespace pelvora {

namespace {

// Takes the base type by reference, so a row or details object can be passed in and its own extra
// fields stay untouched. The caller's `names` decides how the audit fields are read: skip for
// entries and rows, read for details.
void readIncomeExpenseInto(IncomeExpense& e, const Json& o, AuditNames names) {
    e.id = required<qint64>(o, "id");
    e.fundAccountID = required<qint64>(o, "fundAccountID");
    e.type = optional<QString>(o, "type");
    e.title = optional<QString>(o, "title");
    e.amount = required<qint64>(o, "amount");
    e.date = requiredApiDate(o, "date");
    e.trackingCode = optional<QString>(o, "trackingCode");
    e.description = optional<QString>(o, "description");
    e.audit = parseAuditFields(o, names);
}

// Gives nothing both when there is no loan and when the borrower comes without a profile, so the
// name is never read from an empty optional.
std::optional<ReportValue> borrowerName(const std::optional<IncomeExpenseLoanRef>& loan) {
    if (!loan || !loan->member.profile)
        return std::nullopt;
    return ReportValue(personFullName(*loan->member.profile));
}

} // namespace

IncomeExpense parseIncomeExpense(const Json& object) {
    IncomeExpense e;
    readIncomeExpenseInto(e, object, AuditNames::skip);
    return e;
}

IncomeExpenseLoanRef parseIncomeExpenseLoanRef(const Json& object) {
    IncomeExpenseLoanRef ref;
    ref.id = required<qint64>(object, "id");
    ref.member = requiredRecord(object, "member", parseMemberRef);
    return ref;
}

IncomeExpenseListItem parseIncomeExpenseListItem(const Json& object) {
    IncomeExpenseListItem row;
    readIncomeExpenseInto(row, object, AuditNames::skip);
    row.fundAccount = requiredRecord(object, "fundAccount", parseFundAccountRef);
    // The loan is checked by hand because its id decides whether it is parsed at all. A missing or
    // null loan, or one whose id is missing, null or 0, leaves row.loan empty. The full parser
    // requires a member, so it must run only after the id test, or a placeholder loan without a
    // member would be refused.
    const auto loan = object.find("loan");
    if (loan != object.end() && !loan->is_null()) {
        if (!loan->is_object())
            throw ParseError("'loan' is not an object");
        // A row that is no loan fee carries a loan object with the id 0.
        if (optional<qint64>(*loan, "id").value_or(0) != 0)
            row.loan = parseIncomeExpenseLoanRef(*loan);
    }
    row.expanded = false;
    return row;
}

IncomeExpenseDetails parseIncomeExpenseDetails(const Json& object) {
    IncomeExpenseDetails d;
    readIncomeExpenseInto(d, object, AuditNames::read);
    // Has to follow the shared reader, which assigns the whole audit field and would overwrite a
    // creator set earlier.
    d.audit.creator = requiredRecord(object, "creator", parseUserName);
    d.loan = optionalRecord(object, "loan", parseIncomeExpenseLoanRef);
    return d;
}

IncomeExpenseStatistics parseIncomeExpenseStatistics(const Json& object) {
    const Json& s = requiredObject(object, "statistics");
    return {required<qint64>(s, "count"), required<qint64>(s, "amount")};
}

Json toJson(const IncomeExpense& e) {
    Json o = Json::object();
    // A new entry still has the id 0 and is sent without the key.
    if (e.id != 0)
        o["id"] = e.id;
    o["fundAccountID"] = e.fundAccountID;
    putIfPresent(o, "type", e.type);
    putIfPresent(o, "title", e.title);
    o["amount"] = e.amount;
    o["date"] = jalaliToJson(e.date);
    putIfPresent(o, "trackingCode", e.trackingCode);
    putIfPresent(o, "description", e.description);
    return o;
}

IncomeExpenseCursor firstIncomeExpenseCursor(IncomeExpenseSortItem sort) {
    return firstCursorOf<IncomeExpenseCursor>(sortChoice<IncomeExpenseList>(sort));
}

IncomeExpensePage parseIncomeExpensePage(const Json& body) {
    return parseListPage<IncomeExpenseListItem, IncomeExpenseCursor>(
        requiredObject(body, "data"), parseIncomeExpenseListItem, parseListCursor<IncomeExpenseCursorKeys>);
}

IncomeExpensePage parseIncomeExpensePage(const QByteArray& body) {
    return parseIncomeExpensePage(parseJson(body));
}

// The parameter is called column here because the name title would hide the entry's own title
// field, which the body reads.
std::optional<ReportValue> IncomeExpenseListItem::columnValue(const QString& column) const {
    // An entry without a title shows its type instead: a loan fee with no title reads as the loan
    // fee word in the title column.
    const std::optional<QString> titleOrType = title ? title : type;
    if (column == columns::amount)
        return ReportValue(amount);
    // A loan fee shows its borrower and does not fall back to the title, so the cell is empty when
    // the loan or the profile is missing. An entry without a type never equals the loan fee word
    // and takes the title path.
    if (column == columns::titleBorrower)
        return type == incomeExpenseLoanFeeType ? borrowerName(loan) : textOrNothing(titleOrType);
    if (column == columns::title)
        return textOrNothing(titleOrType);
    if (column == columns::borrower)
        return borrowerName(loan);
    // Numbers that identify something, here and in the id column, go out as text, while the amount
    // stays a number.
    if (column == columns::membershipNumber)
        return loan ? std::optional<ReportValue>(QString::number(loan->member.membershipNumber))
                    : std::nullopt;
    if (column == columns::date)
        return ReportValue(date.withoutTime()); // a date column: no time of day
    if (column == columns::account)
        return ReportValue(fundAccount.title);
    if (column == columns::id)
        return ReportValue(QString::number(id));
    if (column == columns::trackingCode)
        return textOrNothing(trackingCode);
    if (column == columns::description)
        return textOrNothing(description);
    return std::nullopt;
}

} // namespace pelvora
