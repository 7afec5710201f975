#pragma once

#include "core/l10n/currency.h"
#include "core/session/fund_permissions.h"
#include "model/lists/list_placement.h"
#include "model/lists/list_sort_items.h"
#include "model/requests/fund_request.h"
#include "model/requests/request_filter.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// The pure half of the request list: the rights of a row, its menu, its painted content, and where a new or
// answered row goes with what it does to the count and to the fund's pending counter.

// Rows ordered by id (newest: descending); no totals, the statistics are the count alone.
struct RequestListTraits {
    using Item = FundRequestItem;
    using Cursor = RequestCursor;
    static qint64 sortKey(const FundRequestItem& row) { return row.id; }
    static qint64 rowId(const FundRequestItem& row) { return row.id; }
    static QList<qint64> totals(const FundRequestItem&) { return {}; }
};

// The manager view: requests access read or readWrite; the own view: none.
bool isRequestManagerView(const FundPermissions& permissions);
// The row was made by the signed-in user: both ids known and equal (0 counts as unknown).
bool isOwnRequest(const FundRequest& row, std::optional<qint64> userId);
// The answer may still be changed at `now`: strictly before respondedAt plus 72 hours, as instants.
bool responseEditableAt(const FundRequest& row, const QDateTime& now);

struct RequestRowRights {
    bool respond = false;
    bool edit = false;
    bool editIsResponse = false; // the edit changes the answer, not the content
    bool remove = false;         // delete or cancel
    bool any() const { return respond || edit || remove; }
    friend bool operator==(const RequestRowRights&, const RequestRowRights&) = default;
};
RequestRowRights requestRowRights(const FundRequest& row, const FundPermissions& permissions,
                                  std::optional<qint64> userId, bool ownView, const QDateTime& now);

// "حذف" (an answered row, or an own pending join request in the own view) rather than "لغو".
bool requestRemovalIsDelete(const FundRequest& row, bool ownView);

enum class RequestMenuEntry {
    approve,
    approveLoan,
    approveTurn,
    approvePickMember,
    approveAddMember,
    reject,
    edit,
    remove
};
// The row menu in order, a gap as none. `editNow` is the edit right evaluated at the tap.
QList<std::optional<RequestMenuEntry>> requestMenuEntries(const FundRequest& row,
                                                          const FundPermissions& permissions,
                                                          const RequestRowRights& rights, bool editNow);
QString requestMenuEntryTitle(RequestMenuEntry entry, const FundRequest& row, bool ownView);
QRgb requestMenuEntryColor(RequestMenuEntry entry, const FundRequest& row, bool ownView);

// "ثبت واریز به سپرده", "برداشت از سپرده", "ثبت پرداخت قسط", "پیوستن به صندوق"; any other type unchanged.
QString requestTypeCaption(const QString& type);
// The requester cell and the responder cell (empty for a pending row).
QString requestRequesterText(FundRequestItem row);
QString requestResponderText(const FundRequestItem& row);

struct RequestRowOptions {
    Currency currency = Currency::rial;
    bool managerView = true;
    RequestRowRights rights;
};
ListRowContent requestRowContent(FundRequestItem row, bool wide, const RequestRowOptions& options);
ListRowContent requestPlaceholderRow(bool wide);
QList<TableHeaderColumn> requestTableColumns(bool managerView);

// Whether the search button shows a filter in force: status, requester or dates (not the type chips).
bool isRequestFilterEmpty(const RequestFilter& filter);

// The responder "شما".
UserName requestYouName();
// An approval through a form: "تایید شده", answered now by the user as "شما".
void markRequestApproved(FundRequestItem& row, std::optional<qint64> userId, const JalaliDate& now);
// A join answer: the reply's status, respondedAt and respondedBy, responder "شما".
void applyJoinAnswer(FundRequestItem& row, const FundRequest& reply);

// What a local change does to the list, its count and the fund's pending counter.
struct RequestListChange {
    std::optional<int> insertAt;  // a new row
    std::optional<int> replaceAt; // a changed row staying
    std::optional<int> removeAt;  // a changed row leaving
    qint64 countDelta = 0;
    qint64 pendingDelta = 0;
    friend bool operator==(const RequestListChange&, const RequestListChange&) = default;
};
// `placeNewRequest`: by id among the loaded rows (newest: before the first id not greater; oldest: before
// the first greater one; none: the end when every page is loaded, else not inserted), the count +1 when it
// matches; the pending counter +1 in the manager view for a row that is not an invitation, matching or not.
RequestListChange placeNewRequest(const QList<FundRequestItem>& rows, bool complete,
                                  const FundRequestItem& row, const RequestFilter& filter,
                                  RequestSortItem sort, bool managerView);
// `refreshAnsweredRow`: the changed row at index stays when it matches, else leaves (count −1); the pending
// counter −1.
RequestListChange refreshAnsweredRow(int index, const FundRequestItem& changed, const RequestFilter& filter);
// A response edit: stays or leaves as above; the pending counter is untouched.
RequestListChange refreshEditedResponse(int index, const FundRequestItem& changed,
                                        const RequestFilter& filter);
// A delete or cancel: the row leaves (count −1); in the manager view a pending row that is not an
// invitation lowers the pending counter.
RequestListChange removedRequest(int index, const FundRequest& row, bool managerView);
// The fund's counter after a statistics reply: the reply's pendingCount when fresh and present.
std::optional<qint64> pendingCountOf(const RequestStatistics& statistics, bool fresh);

} // namespace pelvora
