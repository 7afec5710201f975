/*
 * Reads fund requests from JSON and answers questions about them: whether a row is an invitation
 * or a money request, and whether its answer may still change. Both parsers fill the plain fields
 * through readFundRequestInto. A list row then has its typed content read by three accessors that
 * share contentOf, which keeps each result in a slot of the row. A row built from a saved request
 * takes its slots from the caller instead.
 */
#include "model/requests/fund_request.h"

#include "core/base/clock.h"
#include "model/common/record_json.h"
#include "model/lists/column_titles.h"
#include "model/requests/request_words.h"

namespace pelvora {

namespace {

constexpr qint64 responseEditSeconds = qint64{3} * 24 * 60 * 60;

void readFundRequestInto(FundRequest& r, const Json& o) {
    r.id = optional<qint64>(o, "id").value_or(0);
    r.fundID = optional<qint64>(o, "fundID").value_or(0);
    r.type = optional<QString>(o, "type").value_or(QString());
    r.status = optional<QString>(o, "status").value_or(QString());
    r.content = optional<Json>(o, "content");
    // Checked for every type, so a join request with a non-object content is refused too, although
    // no typed content is ever read from it.
    if (r.content && !r.content->is_object())
        throw ParseError("'content' is not an object");
    r.createdAt = optionalApiDate(o, "createdAt").value_or(emptyJalaliDate());
    r.createdBy = optional<qint64>(o, "createdBy").value_or(0);
    r.createdFor = optional<qint64>(o, "createdFor");
    r.response = optional<QString>(o, "response");
    r.respondedAt = optionalApiDate(o, "respondedAt");
    r.respondedBy = optional<qint64>(o, "respondedBy");
}

// The slot is tested before the kind, so a filled slot is returned whatever the row's type says.
// If parse throws, the slot stays empty and a later call tries again. The caller gets a copy;
// changing it leaves the row as it was.
template <class Content, class Parse>
std::optional<Content> contentOf(std::optional<Content>& slot, const FundRequestItem& row, bool ofKind,
                                 Parse parse) {
    if (slot)
        return slot;
    if (!ofKind)
        return std::nullopt;
    if (!row.content)
        throw ParseError("a money request without 'content'");
    slot = parse(*row.content);
    return slot;
}

} // namespace

FundRequest parseFundRequest(const Json& object) {
    FundRequest r;
    readFundRequestInto(r, object);
    return r;
}

std::optional<ReportValue> FundRequestItem::columnValue(const QString& title) const {
    if (title == columns::date)
        return ReportValue(createdAt.withoutTime()); // a date column: no time of day
    return std::nullopt;
}

FundRequestItem parseFundRequestItem(const Json& object) {
    FundRequestItem row;
    row.expanded = false;
    if (auto fund = optionalRecord(object, "fund", parseFund))
        row.fund = *fund;
    row.creator = optionalRecord(object, "creator", parseUserName);
    row.createdForUser = optionalRecord(object, "createdForUser", parseUser);
    row.responder = optionalRecord(object, "responder", parseUserName);
    // Must run before the three accessors below: they choose by row.type and parse row.content,
    // and with an empty type each would return nothing without an error.
    readFundRequestInto(row, object);
    // The typed content is read with the row: a page whose rows cannot all be shown is refused as a whole,
    // before it replaces the cached copy.
    (void)depositRequestContentOf(row);
    (void)loanRequestContentOf(row);
    (void)installmentRequestContentOf(row);
    return row;
}

std::optional<DepositRequestContent> depositRequestContentOf(FundRequestItem& row) {
    // Deposits and withdrawals share one slot and one parser; only row.type tells them apart
    // afterwards.
    return contentOf(row.depositContent, row, isDepositOrWithdrawalRequest(row), parseDepositRequestContent);
}

std::optional<InstallmentRequestContent> installmentRequestContentOf(FundRequestItem& row) {
    return contentOf(row.installmentContent, row, sameServerWord(row.type, requesttype::installment),
                     parseInstallmentRequestContent);
}

std::optional<LoanRequestContent> loanRequestContentOf(FundRequestItem& row) {
    return contentOf(row.loanContent, row, sameServerWord(row.type, requesttype::loan),
                     parseLoanRequestContent);
}

bool isJoinInvitation(const FundRequest& row) {
    // The type is not tested here. With createdBy 7 and no createdFor this is false, while
    // isInvitation gives true for such a join row, so the two cannot replace each other.
    return row.createdBy == 0 || (row.createdFor && *row.createdFor != row.createdBy);
}

bool isInvitation(const FundRequest& row) {
    return sameServerWord(row.type, requesttype::join) &&
           (!row.createdFor || *row.createdFor != row.createdBy);
}

bool isDepositOrWithdrawalRequest(const FundRequest& row) {
    return sameServerWord(row.type, requesttype::deposit) ||
           sameServerWord(row.type, requesttype::withdrawal);
}

bool canEditResponse(const FundRequest& row) {
    if (!row.respondedAt)
        return false;
    // The window is 259200 elapsed seconds, not the end of a calendar day: an answer given on day
    // 1 at 10:00 can change until day 4 at 10:00, and at that exact instant no longer.
    const QDateTime limit = localFromJalali(*row.respondedAt).addSecs(responseEditSeconds);
    return Clock::instance().now() < limit;
}

FundRequestItem fundRequestItemFromRequest(const FundRequest& request, FundRequestItemParts parts) {
    FundRequestItem row;
    // Assigns only the FundRequest part and leaves the slots alone. The parts are not compared
    // with request.type, and a slot left empty here is still read from content on the first
    // accessor call.
    static_cast<FundRequest&>(row) = request;
    row.expanded = false;
    row.fund = std::move(parts.fund);
    row.creator = std::move(parts.creator);
    row.createdForUser = std::move(parts.createdForUser);
    row.depositContent = std::move(parts.deposit);
    row.loanContent = std::move(parts.loan);
    row.installmentContent = std::move(parts.installment);
    return row;
}

} // namespace pelvora
