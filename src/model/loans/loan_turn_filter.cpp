/*
 * Serves the loan-turn list's filter in three forms: request JSON, a readable summary, and a local
 * test of one row. The summary and the row test ask isLoanTurnStatusFilterActive before they look
 * at the statuses, and toJson hands the same set and word list to putServerWordSet. The other
 * fields count as soon as their optional holds a value.
 */
#include "model/loans/loan_turn_filter.h"

#include "core/l10n/date_text.h"
#include "core/l10n/persian_text.h"
#include "core/l10n/validators.h"
#include "model/lists/list_filter_json.h"
#include "model/loans/loan_words.h"

namespace pelvora {

namespace {

// U+200C is removed on both sides, so a status matches whether or not either text carries it.
bool statusChosen(const LoanTurnFilter& f, const QString& status) {
    const QString wanted = withoutZwnj(status);
    return std::any_of(f.status.cbegin(), f.status.cend(),
                       [&](const QString& s) { return withoutZwnj(s) == wanted; });
}

} // namespace

bool isLoanTurnStatusFilterActive(const LoanTurnFilter& f) {
    return serverWordSetJson(f.status, loanwords::turnStatuses()).has_value();
}

bool isLoanTurnFilterEmpty(const LoanTurnFilter& f) {
    // The statuses are not looked at: a filter with nothing but statuses chosen is empty here.
    return !f.id && !f.member && !f.loanID && !f.date;
}

Json toJson(const LoanTurnFilter& f) {
    Json o = Json::object();
    if (f.id)
        o["id"] = *f.id;
    o["member"] = f.member ? memberFilterJson(f.member->member.id,
                                              f.member->leader ? std::optional<qint64>(f.member->leader->id)
                                                               : std::nullopt)
                           : Json();
    putServerWordSet(o, "status", f.status, loanwords::turnStatuses());
    if (f.loanID)
        o["loanID"] = *f.loanID;
    if (f.date)
        o["date"] = rangeJson(f.date->from, f.date->to, [](const JalaliDate& d) { return jalaliToJson(d); });
    return o;
}

QString describeLoanTurnStatuses(const LoanTurnFilter& f) {
    QStringList chosen;
    // Walking the fixed word list instead of f.status drops duplicates and words outside the list.
    for (const QString& status : loanwords::turnStatuses())
        if (statusChosen(f, status))
            chosen.append(status);
    return joinWithAnd(chosen);
}

std::optional<QString> describeLoanTurnFilter(const LoanTurnFilter& f) {
    FilterSummary s;
    if (isLoanTurnStatusFilterActive(f))
        addLabelledPiece(s, QStringLiteral("وضعیت"), describeLoanTurnStatuses(f));
    if (f.member)
        addMemberPiece(s, *f.member);
    if (f.id)
        addLabelledPiece(s, QStringLiteral("شناسه نوبت"), QString::number(*f.id));
    if (f.loanID)
        addLabelledPiece(s, QStringLiteral("شناسه وام"), QString::number(*f.loanID));
    if (f.date)
        s.addMonths(QStringLiteral("تاریخ نوبت"), *f.date);
    return s.text();
}

bool loanTurnMatchesFilter(const LoanTurnListItem& row, const LoanTurnFilter& f, bool checkMember) {
    if (f.id && *f.id != row.id)
        return false;
    if (f.loanID && row.loanID != f.loanID)
        return false;
    // The queue code passes checkMember as false for changed rows and true for added ones.
    if (checkMember && f.member && !memberFilterMatches(*f.member, row.memberID, row.member.leaderID))
        return false;
    // The activity test must come first: with no status chosen, statusChosen is false for every
    // row and would reject them all.
    if (isLoanTurnStatusFilterActive(f) && !statusChosen(f, row.status))
        return false;
    if (f.date && !inDateRange(*f.date, row.date))
        return false;
    return true;
}

LoanTurnCursor firstLoanTurnCursor() {
    return LoanTurnCursor::first("number", false);
}

} // namespace pelvora
