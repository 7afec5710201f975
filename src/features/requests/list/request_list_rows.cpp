/*
 * Decides what a fund request row shows, what the user may do with it, and how a local change
 * affects the list and its counters. requestRowRights works out the rights first;
 * requestMenuEntries and the action flag of requestRowContent then build on them. After an answer,
 * one group of functions rewrites the row in place and another describes the effect as a
 * RequestListChange, which the caller has to apply. Nothing here keeps state: the time, user id
 * and permissions come in as arguments, and status and type words are compared through
 * sameServerWord.
 */
#include "features/requests/list/request_list_rows.h"
#include "model/loans/loan_words.h"
#include "ui_kit/lists/row_cells.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "core/l10n/signed_amount.h"
#include "features/requests/request_texts.h"
#include "model/lists/list_descriptors.h"
#include "model/requests/request_words.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace {

namespace rtx = request_texts;

// In seconds, widened to 64 bits before multiplying: 72 * 3600 = 259,200.
constexpr qint64 responseEditSeconds = qint64(72) * 3600;

bool rw(AccessLevel level) {
    return level == AccessLevel::readWrite;
}

bool isPending(const FundRequest& row) {
    return sameServerWord(row.status, requeststatus::pending);
}

bool isType(const FundRequest& row, const QString& type) {
    return sameServerWord(row.type, type);
}

// The type rights of an answer: deposit-kind with d, a loan with l or u, an installment with l.
bool answersType(const FundRequest& row, const FundPermissions& p) {
    if (isDepositOrWithdrawalRequest(row))
        return rw(p.deposits);
    // Either right is enough to answer a loan, so requestMenuEntries tests both again to offer
    // just the approvals that are held.
    if (isType(row, requesttype::loan))
        return rw(p.loans) || rw(p.loanTurns);
    if (isType(row, requesttype::installment))
        return rw(p.loans);
    // Join and unknown types end here; requestRowRights decides join by itself and does not ask
    // this function.
    return false;
}

QString fullName(const UserName& name) {
    // Trimming drops the joining space when one part is empty, as with requestYouName, which has
    // no last name.
    return (name.firstName + QLatin1Char(' ') + name.lastName).trimmed();
}

// Matching uses the server's words, while approved and rejected return a separate caption whose
// spaces and stretched letters are for display, so never compare against it. An unknown status
// still gets a pill, showing its own word on the primary colour.
RowPill statusPill(const QString& status) {
    if (sameServerWord(status, requeststatus::pending))
        return {requeststatus::pending, theme::colors::white, theme::colors::warning, 13};
    if (sameServerWord(status, requeststatus::approved))
        return {QStringLiteral(" تاییــد شــده "), theme::colors::white, theme::colors::success, 13};
    if (sameServerWord(status, requeststatus::rejected))
        return {QStringLiteral(" رد شـــــــده  "), theme::colors::white, theme::colors::faintText, 13};
    return {status, theme::colors::white, theme::colors::primary, 13};
}

} // namespace

bool isRequestManagerView(const FundPermissions& permissions) {
    return permissions.requests != AccessLevel::none;
}

// The zero tests keep two unknown ids from matching each other: user 0 and createdBy 0 give false.
bool isOwnRequest(const FundRequest& row, std::optional<qint64> userId) {
    return userId && *userId != 0 && row.createdBy != 0 && row.createdBy == *userId;
}

bool responseEditableAt(const FundRequest& row, const QDateTime& now) {
    // Without an answer there is no start for the edit window.
    if (!row.respondedAt)
        return false;
    // The stamp becomes UTC before the seconds are added, so both sides are instants and a local
    // clock change cannot stretch the window. For an answer on the 1st at 10:00 UTC the limit is
    // the 4th at 10:00: 09:59:59 still passes, 10:00:00 does not.
    const QDateTime limit = localFromJalali(*row.respondedAt).toUTC().addSecs(responseEditSeconds);
    return now.toUTC() < limit;
}

RequestRowRights requestRowRights(const FundRequest& row, const FundPermissions& p,
                                  std::optional<qint64> userId, bool ownView, const QDateTime& now) {
    // Everything starts as false, so a case not granted below stays denied. Example in the manager
    // view with requests and deposits at readWrite: another user's pending deposit request gives
    // respond alone, since edit and remove ask for an own row. Once this user has answered it,
    // edit comes with editIsResponse until the window closes, and remove is true.
    RequestRowRights rights;
    const bool pending = isPending(row);
    const bool own = isOwnRequest(row, userId);
    const bool invitation = isInvitation(row);
    const bool join = isType(row, requesttype::join);
    // Answering takes readWrite on requests plus the right of the area concerned: members for a
    // join, answersType for the rest. An invitation is also a pending row but gets no answer here.
    if (rw(p.requests) && pending)
        rights.respond = join ? rw(p.members) && !invitation : answersType(row, p);
    // While pending, edit means the request's content and belongs to its maker; afterwards it
    // means the answer and belongs to the one who gave it. Join rows have neither.
    if (pending) {
        rights.edit = !join && (ownView || own);
    } else if (rw(p.requests) && !join && answersType(row, p) && userId && row.respondedBy &&
               *row.respondedBy == *userId && responseEditableAt(row, now)) {
        rights.edit = true;
        rights.editIsResponse = true;
    }
    // The own view is tested first, so there the access level plays no part in removal. With read
    // access just an own pending request can go; with readWrite any answered row can too, and a
    // pending invitation needs the members right instead of ownership.
    if (ownView)
        rights.remove = true;
    else if (p.requests == AccessLevel::read)
        rights.remove = pending && own && !invitation;
    else if (rw(p.requests))
        rights.remove = !pending || (invitation ? rw(p.members) : own);
    return rights;
}

bool requestRemovalIsDelete(const FundRequest& row, bool ownView) {
    // Title and colour of the remove entry both ask this function, so they agree as long as both
    // are given the same ownView.
    if (!isPending(row))
        return true;
    return ownView && isType(row, requesttype::join);
}

QList<std::optional<RequestMenuEntry>> requestMenuEntries(const FundRequest& row, const FundPermissions& p,
                                                          const RequestRowRights& rights, bool editNow) {
    // The edit entry depends on editNow and not on rights.edit, because the 72-hour window can
    // close between painting the row and opening its menu.
    QList<std::optional<RequestMenuEntry>> entries;
    if (rights.respond) {
        // A loan that may be answered has at least one of these two rights, by answersType, so
        // reject is never left without an approval beside it.
        if (isType(row, requesttype::loan)) {
            if (rw(p.loans))
                entries << RequestMenuEntry::approveLoan;
            if (rw(p.loanTurns))
                entries << RequestMenuEntry::approveTurn;
        } else if (isType(row, requesttype::join)) {
            entries << RequestMenuEntry::approvePickMember << RequestMenuEntry::approveAddMember;
        } else {
            entries << RequestMenuEntry::approve;
        }
        entries << RequestMenuEntry::reject;
    }
    if (editNow) {
        if (rights.respond)
            entries << std::nullopt;
        entries << RequestMenuEntry::edit;
    }
    if (rights.remove) {
        // One gap separates the answers from the rest, and edit has already placed it when
        // present. A deposit with all three rights gives approve, reject, gap, edit, remove;
        // without edit it gives approve, reject, gap, remove.
        if (rights.respond && !editNow)
            entries << std::nullopt;
        entries << RequestMenuEntry::remove;
    }
    return entries;
}

QString requestMenuEntryTitle(RequestMenuEntry entry, const FundRequest& row, bool ownView) {
    switch (entry) {
    case RequestMenuEntry::approve:
        return kit_texts::confirm;
    case RequestMenuEntry::approveLoan:
        return rtx::approveLoan;
    case RequestMenuEntry::approveTurn:
        return rtx::approveTurn;
    case RequestMenuEntry::approvePickMember:
        return rtx::approvePick;
    case RequestMenuEntry::approveAddMember:
        return rtx::approveAdd;
    case RequestMenuEntry::reject:
        return rtx::reject;
    case RequestMenuEntry::edit:
        return kit_texts::edit;
    case RequestMenuEntry::remove:
        // The title of remove depends on the row, so it leaves the switch for the shared return
        // below. Without a default branch, a compiler can warn when a new entry has no title.
        break;
    }
    return requestRemovalIsDelete(row, ownView) ? kit_texts::remove : rtx::cancelRequest;
}

QRgb requestMenuEntryColor(RequestMenuEntry entry, const FundRequest& row, bool ownView) {
    switch (entry) {
    case RequestMenuEntry::reject:
        return theme::colors::withdrawalAmount;
    case RequestMenuEntry::edit:
        return theme::colors::secondaryText;
    case RequestMenuEntry::remove:
        return requestRemovalIsDelete(row, ownView) ? theme::colors::withdrawalAmount
                                                    : theme::colors::warning;
    // Covers every approve entry; a newly added entry also turns out in this colour unless it gets
    // its own case.
    default:
        return theme::colors::success;
    }
}

QString requestTypeCaption(const QString& type) {
    if (sameServerWord(type, requesttype::deposit))
        return QStringLiteral("ثبت واریز به سپرده");
    if (sameServerWord(type, requesttype::withdrawal))
        return QStringLiteral("برداشت از سپرده");
    if (sameServerWord(type, requesttype::installment))
        return QStringLiteral("ثبت پرداخت قسط");
    if (sameServerWord(type, requesttype::join))
        return QStringLiteral("پیوستن به صندوق");
    return type;
}

QString requestRequesterText(FundRequestItem row) {
    // The creator wins when known. Otherwise the name comes from the members inside the content,
    // and a row with neither, such as a join without creator, falls through to "شما".
    if (row.creator)
        return fullName(*row.creator);
    if (auto deposit = depositRequestContentOf(row))
        return requestMembersText(deposit->members);
    if (auto loan = loanRequestContentOf(row))
        return requestMemberFullName(loan->member);
    if (auto installment = installmentRequestContentOf(row))
        return requestMemberFullName(installment->member);
    return rtx::you;
}

QString requestResponderText(const FundRequestItem& row) {
    if (isPending(row))
        return QString();
    // The first name decides: a responder with just a last name is passed over in favour of the
    // phone number of createdForUser, then the general fallback.
    if (row.responder && !row.responder->firstName.isEmpty())
        return fullName(*row.responder);
    if (row.createdForUser)
        return localPhoneText(row.createdForUser->mobile);
    return rtx::pelvoraUser;
}

ListRowContent requestRowContent(FundRequestItem row, bool wide, const RequestRowOptions& options) {
    ListRowContent content;
    // The id makes the key unique per row; the placeholder uses the bare prefix, which no real row
    // can have.
    content.key = QStringLiteral("RT%1").arg(row.id);
    const auto deposit = depositRequestContentOf(row);
    const auto loan = loanRequestContentOf(row);
    const auto installment = installmentRequestContentOf(row);

    theme::TextStyle nameStyle = theme::text::body;
    nameStyle.pixelSize = 16;
    nameStyle.weight = QFont::Bold;
    RowCell requester(requestRequesterText(row), nameStyle);
    if (!wide)
        requester.icon = Icon::person;
    RowCell type(requestTypeCaption(row.type), greyBodyText());
    if (!wide) {
        type.icon = Icon::info;
        type.label = rtx::requestType;
    }
    RowCell responder(requestResponderText(row), greyBodyText());
    if (!wide) {
        responder.icon = Icon::person;
        responder.label = rtx::responderLine;
    }
    RowCell status;
    status.pills << statusPill(row.status);
    content.cells << requester << type;
    // The wide table keeps the empty responder cell of a pending row so that its four cells stay
    // under the four headers. The narrow card has no columns to keep and leaves it out.
    if (wide || !isPending(row))
        content.cells << responder;
    content.cells << status;

    // The person concerned is listed just for managers. Label and value are separate optionals: a
    // join without createdForUser still gets its mobile line, with no value.
    if (options.managerView) {
        std::optional<QString> label;
        std::optional<QString> value;
        if (deposit) {
            label = isType(row, requesttype::withdrawal) ? rtx::withdrawer : rtx::depositor;
            value = requestMembersText(deposit->members);
        } else if (loan) {
            label = rtx::borrower;
            value = requestMemberFullName(loan->member);
        } else if (installment) {
            label = rtx::borrower;
            value = requestMemberFullName(installment->member);
        } else if (isType(row, requesttype::join)) {
            label = rtx::mobile;
            if (row.createdForUser)
                value = localPhoneText(row.createdForUser->mobile);
        }
        if (label)
            content.details << ListRowDetail{*label, value};
    }
    if (installment) {
        content.details << ListRowDetail{rtx::loanId, QString::number(installment->loanID)};
        // An id of 0 counts as unknown, like a missing one, and gets no line.
        if (installment->installmentID && *installment->installmentID != 0)
            content.details << ListRowDetail{rtx::installmentId,
                                             QString::number(*installment->installmentID)};
    }
    // A deposit request's amount is shown by its size (a withdrawal's is negative).
    const std::optional<qint64> amount = deposit       ? std::optional(deposit->amount)
                                         : loan        ? std::optional(loan->amount)
                                         : installment ? std::optional(installment->amount)
                                                       : std::nullopt;
    // Keyed on the content and not on the sign, so deposits and withdrawals both lose theirs: a
    // withdrawal of -500,000 is formatted as 500,000. Loans and installments go through
    // formatMoney as they are.
    const auto moneyText = [&](qint64 rials) {
        return deposit ? formatMoneyMagnitude(options.currency, rials) : formatMoney(options.currency, rials);
    };
    if (amount) {
        ListRowDetail amountLine{kit_texts::amount, moneyText(*amount)};
        // An emergency loan: its word on a small grey pill after the amount.
        if (loan && sameServerWord(loan->loanType, loanwords::emergency))
            amountLine.pill =
                RowPill{loanwords::emergency, theme::colors::white, theme::colors::secondaryText, 9};
        content.details << amountLine;
        // The amount is per member, so a total is added from two members up: 500,000 for 3 members
        // gives 1,500,000. If checkedProduct yields nothing, the line stays without a value
        // instead of showing a wrong number.
        if (deposit && deposit->members.size() > 1) {
            const std::optional<qint64> total = checkedProduct(*amount, deposit->members.size());
            content.details << ListRowDetail{rtx::totalAmount,
                                             total ? std::optional(moneyText(*total)) : std::nullopt};
        }
    }
    // Withdrawals share the deposit content but skip the date, months and tracking code.
    if (deposit && isType(row, requesttype::deposit)) {
        content.details << ListRowDetail{rtx::depositDate,
                                         deposit->paymentDate
                                             ? std::optional(jalaliDateText(*deposit->paymentDate, false))
                                             : std::nullopt};
        // Just the first and last month reach the caption, so the list has to be in month order.
        // The emptiness test must come before first() and last(), which need an element.
        if (deposit->months && !deposit->months->isEmpty())
            content.details << ListRowDetail{
                rtx::forMonths, monthRangeText(deposit->months->first(), deposit->months->last())};
        if (deposit->trackingCode)
            content.details << ListRowDetail{kit_texts::trackingCode, deposit->trackingCode};
    }
    if (installment) {
        content.details << ListRowDetail{rtx::paymentDate, jalaliDateText(installment->paymentDate, false)};
        if (installment->trackingCode)
            content.details << ListRowDetail{kit_texts::trackingCode, installment->trackingCode};
    }
    const std::optional<QString> description = deposit       ? deposit->description
                                               : loan        ? loan->description
                                               : installment ? installment->description
                                                             : std::nullopt;
    if (description)
        content.details << ListRowDetail{kit_texts::description, description};
    content.details << ListRowDetail{rtx::requestedAt, jalaliDateText(row.createdAt, true)};
    if (row.respondedAt)
        content.details << ListRowDetail{rtx::respondedAt, jalaliDateText(*row.respondedAt, true)};
    if (row.response)
        content.details << ListRowDetail{rtx::response, row.response};
    // Comes from the rights passed in options; this function does not work them out, so the caller
    // must pass those of the same row.
    content.hasActions = options.rights.any();
    return content;
}

ListRowContent requestPlaceholderRow(bool wide) {
    ListRowContent content;
    content.key = QStringLiteral("RT");
    if (wide) {
        // A wide placeholder is one blank cell; the narrow one copies the four-cell shape of an
        // answered card, with icons and labels but no texts, and a faint pending pill.
        content.cells = {RowCell()};
        return content;
    }
    RowCell requester;
    requester.icon = Icon::person;
    RowCell type;
    type.icon = Icon::info;
    type.label = rtx::requestType;
    RowCell responder;
    responder.icon = Icon::person;
    responder.label = rtx::responderLine;
    RowCell status;
    status.pills << RowPill{requeststatus::pending, theme::colors::white, theme::colors::faintText, 13};
    content.cells = {requester, type, responder, status};
    return content;
}

QList<TableHeaderColumn> requestTableColumns(bool managerView) {
    // The order must follow the cells of requestRowContent: requester, type, responder, status.
    return {{Icon::person, managerView ? rtx::requester : rtx::ownRequester},
            {Icon::info, rtx::requestType},
            {Icon::person, rtx::responder},
            {Icon::info, rtx::status}};
}

bool isRequestFilterEmpty(const RequestFilter& filter) {
    // Presence alone counts, whatever the values; a field added to the filter has to be added here
    // to show on the button.
    return !filter.status && !filter.createdBy && !filter.createdAt;
}

UserName requestYouName() {
    return UserName{rtx::you, QString()};
}

void markRequestApproved(FundRequestItem& row, std::optional<qint64> userId, const JalaliDate& now) {
    // Built locally because approveThroughForm returns just a bool, with no updated request to
    // copy from. Once the status changes, the row no longer counts as pending for the rights and
    // menu above.
    row.status = requeststatus::approved;
    row.respondedAt = now;
    row.respondedBy = userId;
    row.responder = requestYouName();
}

void applyJoinAnswer(FundRequestItem& row, const FundRequest& reply) {
    // Here the server's reply is at hand, so its status and time are taken over. The responder is
    // still set locally, since the reply type is the plain FundRequest.
    row.status = reply.status;
    row.respondedAt = reply.respondedAt;
    row.respondedBy = reply.respondedBy;
    row.responder = requestYouName();
}

RequestListChange placeNewRequest(const QList<FundRequestItem>& rows, bool complete,
                                  const FundRequestItem& row, const RequestFilter& filter,
                                  RequestSortItem sort, bool managerView) {
    const SortDirection direction = sortChoice<RequestList>(sort).direction;
    const NewRowOutcome placed =
        placeNewRow<RequestListTraits>(rows, complete, row, requestMatchesFilter(row, filter), direction);
    RequestListChange change;
    change.insertAt = placed.insertAt;
    // The count change comes from the placement, which knows whether the row matches the filter;
    // the pending change below does not depend on the filter.
    change.countDelta = placed.statistics.count;
    if (managerView && !isInvitation(row))
        change.pendingDelta = 1;
    return change;
}

RequestListChange refreshEditedResponse(int index, const FundRequestItem& changed,
                                        const RequestFilter& filter) {
    RequestListChange change;
    // Editing an answer can push the row out of the current filter; then it leaves the list and
    // the count drops by one.
    if (requestMatchesFilter(changed, filter)) {
        change.replaceAt = index;
    } else {
        change.removeAt = index;
        change.countDelta = -1;
    }
    return change;
}

RequestListChange refreshAnsweredRow(int index, const FundRequestItem& changed, const RequestFilter& filter) {
    RequestListChange change = refreshEditedResponse(index, changed, filter);
    // Lowered without any test, so call this just for a row that was pending and counted, meaning
    // no invitation, and only once per answer. A row that stays gives replaceAt and -1 pending;
    // one that leaves also gives -1 on the count.
    change.pendingDelta = -1;
    return change;
}

RequestListChange removedRequest(int index, const FundRequest& row, bool managerView) {
    RequestListChange change;
    change.removeAt = index;
    change.countDelta = -1;
    // Takes the row as it was before removal: an answered one has already left the pending counter
    // and must not lower it twice.
    if (managerView && isPending(row) && !isInvitation(row))
        change.pendingDelta = -1;
    return change;
}

std::optional<qint64> pendingCountOf(const RequestStatistics& statistics, bool fresh) {
    // Returns none rather than zero, so the caller can tell a stale reply from an empty queue.
    if (!fresh)
        return std::nullopt;
    return statistics.pendingCount;
}

} // namespace pelvora
