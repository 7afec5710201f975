#pragma once

#include "core/l10n/currency.h"
#include "core/session/session_store.h"
#include "model/lists/list_placement.h"
#include "model/lists/list_sort_items.h"
#include "model/members/member.h"
#include "model/members/member_cursor.h"
#include "model/members/member_filter.h"
#include "model/members/member_statistics.h"
#include "ui_kit/lists/chrome/list_statistics_bar.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/paged_list_model.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace pelvora {

// The pure half of the two member lists: their traits, orders, access terms, rows and menus.

// The list traits: rows by id; the statistics totals are an empty cell (the name column), the deposit and
// the loan balance.
struct MemberListTraits {
    using Item = MemberListItem;
    using Cursor = MemberCursor;
    static qint64 rowId(const MemberListItem& row) { return row.id; }
    static QList<qint64> totals(const MemberListItem& row);
};

// The two orders that a row changed by the list itself can move in.
struct MemberDepositOrder : MemberListTraits {
    static qint64 sortKey(const MemberListItem& row) { return row.statistics ? row.statistics->deposit : 0; }
};
struct MemberLoanBalanceOrder : MemberListTraits {
    static qint64 sortKey(const MemberListItem& row) {
        return row.statistics ? row.statistics->loanBalance : 0;
    }
};
// The direction of a sort by deposit (minDeposit, maxDeposit) or by loan balance (maxLoanBalance), as the
// member list's descriptor gives it; none under the other sorts.
std::optional<SortDirection> depositDirection(MemberSortItem sort);
std::optional<SortDirection> loanBalanceDirection(MemberSortItem sort);

// `positionByDeposit` and `positionByLoanBalance`: the row at index already holds its new figures. None when
// the sort is not by that figure; -1 when the row belongs to a page not loaded yet.
std::optional<int> positionByDeposit(const QList<MemberListItem>& rows, bool complete, int index,
                                     const MemberListItem& row, bool increased, MemberSortItem sort);
std::optional<int> positionByLoanBalance(const QList<MemberListItem>& rows, bool complete, int index,
                                         const MemberListItem& row, MemberSortItem sort);

// A row after a deposit or withdrawal (a negative amount) saved for its member: the deposit moves by the
// amount, and the end of the months covered becomes lastDepositForDateTo when that is unset or earlier.
MemberListItem memberWithDeposit(MemberListItem row, qint64 amount, const std::optional<JalaliDate>& monthTo);
// A row after a loan saved for its member: its balance and deferred installments add to the row's.
MemberListItem memberWithLoan(MemberListItem row, qint64 balance, qint64 deferredInstallments);
// Where the changed row goes in the current order and how the statistics move: a row that left the
// filter's amount ranges is removed and takes its former figures out of the totals.
ChangedRowOutcome placeMemberDeposit(const QList<MemberListItem>& rows, bool complete, int index,
                                     const MemberListItem& before, const MemberListItem& after,
                                     const MemberFilter& filter, MemberSortItem sort);
ChangedRowOutcome placeMemberLoan(const QList<MemberListItem>& rows, bool complete, int index,
                                  const MemberListItem& before, const MemberListItem& after,
                                  const MemberFilter& filter, MemberSortItem sort);

// The statistics reduced to the bar's cells, in the traits' order.
ListStatistics memberListStatistics(const MemberListStatistics& statistics);

// The access terms of the member lists, from the claim (and the row for ownOrGroup).
struct MemberAccessTerms {
    bool membersVisible = false;
    bool membersEditable = false;
    bool depositsVisible = false;
    bool depositsEditable = false;
    bool loansVisible = false;
    bool loansEditable = false;
    bool turnsVisible = false;
    bool turnsEditable = false;
    qint64 memberId = 0;
    bool ownOrGroup(const MemberListItem& row) const {
        return row.id == memberId || (row.leaderID && *row.leaderID == memberId);
    }
};
MemberAccessTerms memberAccessTerms(const TokenFundClaim& claim);

// The entries of the member row menus; none is a divider.
enum class MemberRowAction {
    addDeposit,
    addWithdrawal,
    addLoan,
    addLoanTurn,
    listDeposits,
    listLoans,
    listInstallments,
    listLoanTurns,
    shareReport,
    open,
    withdraw,
    remove,
    restore,
};
using MemberMenuEntry = std::optional<MemberRowAction>;

// The member list's menu for a row; `canEditProfiles` makes the own or group row's open entry "ویرایش".
QList<MemberMenuEntry> memberRowMenu(const MemberAccessTerms& terms, bool canEditProfiles,
                                     const MemberListItem& row);
QList<MemberMenuEntry> withdrawnMemberRowMenu(const MemberAccessTerms& terms, const MemberListItem& row);
// "ویرایش" or "جزییات" for the open entry.
bool memberOpenEntryEdits(const MemberAccessTerms& terms, bool canEditProfiles, const MemberListItem& row);

// The look of an entry: icon, colour, rotation and title.
struct MemberMenuLook {
    Icon icon;
    QRgb color;
    std::optional<double> rotation;
    QString title;
};
MemberMenuLook memberMenuLook(MemberRowAction action, bool openEdits);

// The first cursor's JSON of each sort (the key holding an empty object, "desc" only when true).
Json firstMemberCursorJson(MemberSortItem sort);

// The group chips, in order: "مدیران" (readWrite), "ناظران" (read), "اعضای عادی" (none).
struct MemberGroupChip {
    QString label;
    AccessLevel level;
};
QList<MemberGroupChip> memberGroupChips();
// The filter with the level added (on) or taken out (off).
MemberFilter toggledMemberGroup(MemberFilter filter, AccessLevel level, bool on);

// What a row shows beside its record: the deferred-deposit count, whether the leader row is shown, and
// the taps of its details.
struct MemberRowOptions {
    Currency currency = Currency::rial;
    std::optional<int> deferredDeposits; // none or 0: no badge
    bool membersVisible = false;
    std::function<void(QString)> dial; // a phone number of the details
};

// The member list's row (wide: cells under the table header; narrow: labelled lines) and its placeholder.
ListRowContent memberRowContent(const MemberListItem& row, bool wide, const MemberRowOptions& options);
ListRowContent memberPlaceholderRow(bool wide);
// The withdrawn list's row: tinted, with the membership and withdrawal dates.
ListRowContent withdrawnMemberRowContent(const MemberListItem& row, bool wide,
                                         const MemberRowOptions& options);
ListRowContent withdrawnMemberPlaceholderRow(bool wide);

// The wide header columns of each list.
QList<TableHeaderColumn> memberTableColumns();
QList<TableHeaderColumn> withdrawnMemberTableColumns();
inline constexpr int memberLeadingInset = 68;
inline constexpr QRgb withdrawnRowTint = theme::colors::withdrawnMember;

// The withdrawal date may be the membership day itself, never before it.
bool withdrawalDateAllowed(const MemberListItem& row, const JalaliDate& date);

// The number as "tel:" takes it: its digits with a leading "+" kept; empty when it has no digit.
QString telAddressDigits(const QString& number);

} // namespace pelvora
