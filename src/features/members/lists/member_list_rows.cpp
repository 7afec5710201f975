/*
 * Turns member data into what the two member lists show and offer: row cells, late-built details,
 * menus, table headers and column totals. It also works out how a row changes after a deposit or a
 * loan and where it then belongs under the current sort. The functions keep no state; changed rows
 * and filters are returned as new values, so a caller can hold the old and new row side by side.
 * Cells, headers and totals all follow one column order, name first and then two value columns,
 * and have to be changed together. Menus depend on MemberAccessTerms, which memberAccessTerms
 * derives from the fund claim.
 */
#include "features/members/lists/member_list_rows.h"
#include "ui_kit/lists/row_cells.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "features/members/member_texts.h"
#include "model/lists/list_descriptors.h"
#include "ui_kit/elements/badges.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

// Named, so that a batched build does not meet another file's colours.
namespace member_rows_detail {

namespace mtx = member_texts;

namespace colors = theme::colors;

// A row without a profile gets an empty name rather than a missing cell, which keeps the later
// cells in their columns. Long names may take two lines.
RowCell nameCell(const MemberListItem& row) {
    theme::TextStyle style = theme::text::body;
    style.pixelSize = 16;
    style.weight = QFont::Bold;
    style.color = colors::secondaryText;
    RowCell cell(row.profile ? memberProfileFullName(*row.profile) : QString(), style);
    cell.maxLines = 2;
    return cell;
}

// The mark over the calendar of the withdrawn list's dates: a plus for joining, a minus for leaving.
Icon dateMark(bool joined) {
    return joined ? Icon::sharpAdd : Icon::sharpRemove;
}

// A narrow line of one of those dates: the marked calendar and the column's label.
void labelDateCell(RowCell& cell, bool wide, bool joined) {
    labelNarrowCell(cell, wide, Icon::calendarToday,
                    joined ? mtx::membershipDateColumn : mtx::withdrawalDateColumn);
    if (!wide)
        cell.iconOverlay = dateMark(joined);
}

// Callers add a pill just for counts above zero; nothing here hides a zero.
RowPill countPill(qint64 count, QRgb background) {
    return {QString::number(count), colors::white, background, 13};
}

// The leading avatar: the stored bytes, else the address, over the gender placeholder.
void setAvatar(ListRowContent& content, const MemberListItem& row) {
    content.leading = Icon::person;
    content.leadingColor =
        genderTint(row.profile ? row.profile->personal.gender.value_or(QString()) : QString());
    // Picked bytes win over the address, so a picture just chosen in the form shows without a
    // download. An empty address counts as none and leaves the placeholder.
    if (row.profile && row.profile->pickedAvatar)
        content.leadingPicture = row.profile->pickedAvatar;
    else if (row.profile && row.profile->avatarURL && !row.profile->avatarURL->isEmpty())
        content.leadingPictureUrl = row.profile->avatarURL;
    // The badge follows userID, whereas the mobile line in memberDetails depends on the user
    // object.
    content.leadingBadge = row.userID.has_value();
}

// Without a role title the ribbon stays unset. The colour is looked up by the title itself, so the
// texts from roleTitle must be ones that roleColor knows.
void setRole(ListRowContent& content, const MemberListItem& row) {
    if (const std::optional<QString> role = roleTitle(row.permissions)) {
        content.ribbon = role;
        content.ribbonColor = roleColor(*role).rgba();
    }
}

std::optional<QString> leaderName(const MemberListItem& row) {
    // The id alone is not enough: the leader's record and its profile must have come with the row,
    // else the detail has no value.
    if (!row.leaderID || !row.leader || !row.leader->profile)
        return std::nullopt;
    return row.leader->profile->firstName + QLatin1Char(' ') + row.leader->profile->lastName;
}

// Builds the lines of the details panel in display order. The row lists call it through
// lateDetails, so the work is done when the details are asked for and not for each row drawn.
QList<ListRowDetail> memberDetails(const MemberListItem& row, const MemberRowOptions& options,
                                   bool withMembershipDate) {
    QList<ListRowDetail> details;
    // Eight is the full set: leader, membership number, membership date, landline, mobile, card,
    // account and sheba. A withdrawn row seen without access to members has six.
    details.reserve(8);
    if (options.membersVisible)
        details << ListRowDetail{mtx::leader, leaderName(row)};
    details << ListRowDetail{kit_texts::membershipNumber, QString::number(row.membershipNumber)};
    if (withMembershipDate)
        details << ListRowDetail{mtx::membershipDate, jalaliDateText(row.membershipDate, false)};
    // A named empty value, because the reference below binds to it when the row has no profile; it
    // has to live as long as that reference.
    const PersonalDetails none;
    const PersonalDetails& personal = row.profile ? row.profile->personal : none;
    ListRowDetail landline{mtx::landline, personal.landline};
    // The phone icon and the tap appear only with a number to call; without one the line stays,
    // with no action. The callback copies the number and the dial function, as it may run long
    // after this row is gone.
    if (personal.landline && !personal.landline->isEmpty()) {
        landline.icon = Icon::phoneEnabled;
        if (options.dial)
            landline.onTap = [dial = options.dial, number = *personal.landline] { dial(number); };
    }
    details << landline;
    ListRowDetail mobile{mtx::mobile, QString()};
    // The mobile belongs to the linked user, not to the profile. Without a user the line shows an
    // empty value and the broken-link icon, and cannot be tapped.
    if (row.user) {
        const QString local = localPhoneText(row.user->mobile);
        mobile.value = local;
        mobile.icon = Icon::phoneEnabled;
        if (options.dial)
            mobile.onTap = [dial = options.dial, local] { dial(local); };
    } else {
        mobile.icon = Icon::linkOff;
    }
    details << mobile;
    ListRowDetail card{mtx::bankCard, personal.bankCardNumber
                                          ? std::optional<QString>(groupInFours(*personal.bankCardNumber))
                                          : std::nullopt};
    card.icon = Icon::contentCopy;
    card.copyOnTap = true;
    details << card;
    ListRowDetail account{mtx::bankAccount, personal.bankAccountNumber};
    account.icon = Icon::contentCopy;
    account.copyOnTap = true;
    details << account;
    // "IR" is added for the display. A missing number stays missing, so the line never shows a
    // bare "IR".
    ListRowDetail sheba{mtx::sheba, personal.bankSheba
                                        ? std::optional<QString>(QStringLiteral("IR") + *personal.bankSheba)
                                        : std::nullopt};
    sheba.icon = Icon::contentCopy;
    sheba.copyOnTap = true;
    details << sheba;
    return details;
}

} // namespace member_rows_detail

using namespace member_rows_detail;

// One figure for each column, in cell order. The name column has nothing to sum and gives 0; a row
// without statistics adds 0 to the others.
QList<qint64> MemberListTraits::totals(const MemberListItem& row) {
    const qint64 deposit = row.statistics ? row.statistics->deposit : 0;
    const qint64 loan = row.statistics ? row.statistics->loanBalance : 0;
    return {0, deposit, loan};
}

namespace {

std::optional<SortDirection> directionBy(std::string_view cursorKey, MemberSortItem sort) {
    const SortChoice<MemberSortItem>& choice = sortChoice<MemberList>(sort);
    // The list is sorted by another column, so a change of this figure gives the row no new place.
    // With a sort whose cursor key is "deposit", for example, depositDirection answers its
    // direction and loanBalanceDirection answers none.
    if (choice.cursorKey != cursorKey)
        return std::nullopt;
    return choice.direction;
}

} // namespace

std::optional<SortDirection> depositDirection(MemberSortItem sort) {
    return directionBy("deposit", sort);
}

std::optional<SortDirection> loanBalanceDirection(MemberSortItem sort) {
    return directionBy("loanBalance", sort);
}

// Finds the new index of a row whose deposit figure changed; none when the list is not sorted by
// deposit. The caller says whether the figure rose, since a deposit change can go either way,
// unlike the loan balance below.
std::optional<int> positionByDeposit(const QList<MemberListItem>& rows, bool complete, int index,
                                     const MemberListItem& row, bool increased, MemberSortItem sort) {
    const std::optional<SortDirection> direction = depositDirection(sort);
    if (!direction)
        return std::nullopt;
    return movedRowIndex<MemberDepositOrder>(rows, complete, index, row, increased, *direction);
}

std::optional<int> positionByLoanBalance(const QList<MemberListItem>& rows, bool complete, int index,
                                         const MemberListItem& row, MemberSortItem sort) {
    const std::optional<SortDirection> direction = loanBalanceDirection(sort);
    if (!direction)
        return std::nullopt;
    // A loan only adds to the balance: the search starts at the top.
    return movedRowIndex<MemberLoanBalanceOrder>(rows, complete, index, row, true, *direction);
}

MemberListItem memberWithDeposit(MemberListItem row, qint64 amount,
                                 const std::optional<JalaliDate>& monthTo) {
    // A row without statistics starts from empty figures. The amount is signed: a deposit of 500
    // with an amount of -200 becomes 300.
    MemberRowStatistics figures = row.statistics.value_or(MemberRowStatistics{});
    figures.deposit += amount;
    // The covered month only moves forward: an earlier or equal monthTo leaves the stored one, and
    // none changes nothing.
    if (monthTo && (!figures.lastDepositForDateTo || isAfterDate(*monthTo, *figures.lastDepositForDateTo)))
        figures.lastDepositForDateTo = monthTo;
    row.statistics = figures;
    return row;
}

// Adds to the present figures, so balance and deferredInstallments are the differences made by the
// loan and not the new totals. The row is a copy; the caller's own stays as the "before" for
// placeMemberLoan.
MemberListItem memberWithLoan(MemberListItem row, qint64 balance, qint64 deferredInstallments) {
    MemberRowStatistics figures = row.statistics.value_or(MemberRowStatistics{});
    figures.loanBalance += balance;
    figures.deferredInstallmentCount += deferredInstallments;
    row.statistics = figures;
    return row;
}

ChangedRowOutcome placeMemberDeposit(const QList<MemberListItem>& rows, bool complete, int index,
                                     const MemberListItem& before, const MemberListItem& after,
                                     const MemberFilter& filter, MemberSortItem sort) {
    // The filter is tested against the row after the change, since a new figure can take it out of
    // the filter. The order type and the direction must name the same column, here the deposit.
    return placeChangedRow<MemberDepositOrder, MemberListTraits>(
        rows, complete, index, before, after, memberMatchesFilter(after, filter), depositDirection(sort));
}

ChangedRowOutcome placeMemberLoan(const QList<MemberListItem>& rows, bool complete, int index,
                                  const MemberListItem& before, const MemberListItem& after,
                                  const MemberFilter& filter, MemberSortItem sort) {
    // The counterpart of placeMemberDeposit for the loan balance; order and direction both change
    // column together.
    return placeChangedRow<MemberLoanBalanceOrder, MemberListTraits>(
        rows, complete, index, before, after, memberMatchesFilter(after, filter), loanBalanceDirection(sort));
}

ListStatistics memberListStatistics(const MemberListStatistics& statistics) {
    // The first column has no total, so it is none; the other two stand in the same order as
    // MemberListTraits::totals.
    return {statistics.count, {std::nullopt, statistics.deposit, statistics.loanBalance}};
}

MemberAccessTerms memberAccessTerms(const TokenFundClaim& claim) {
    const FundPermissions& p = claim.permissions;
    // Visible is any level but none, editable is readWrite alone. A claim with read on deposits
    // therefore gives depositsVisible true and depositsEditable false.
    const auto visible = [](AccessLevel level) { return level != AccessLevel::none; };
    const auto editable = [](AccessLevel level) { return level == AccessLevel::readWrite; };
    MemberAccessTerms terms;
    terms.membersVisible = visible(p.members);
    terms.membersEditable = editable(p.members);
    terms.depositsVisible = visible(p.deposits);
    terms.depositsEditable = editable(p.deposits);
    terms.loansVisible = visible(p.loans);
    terms.loansEditable = editable(p.loans);
    terms.turnsVisible = visible(p.loanTurns);
    terms.turnsEditable = editable(p.loanTurns);
    terms.memberId = claim.memberId;
    return terms;
}

// Decides whether the open entry reads as edit or as details. Someone who may not edit members can
// still edit their own or their group's row, provided that canEditProfiles is set.
bool memberOpenEntryEdits(const MemberAccessTerms& terms, bool canEditProfiles, const MemberListItem& row) {
    return terms.membersEditable || (canEditProfiles && terms.ownOrGroup(row));
}

QList<MemberMenuEntry> memberRowMenu(const MemberAccessTerms& terms, bool canEditProfiles,
                                     const MemberListItem& row) {
    using A = MemberRowAction;
    // Each group adds its divider only when it has entries, and the open entry always follows, so
    // a menu neither starts nor ends with a divider and never has two in a row. With read access
    // to deposits alone, on a row outside the viewer's own group, the result is listDeposits, a
    // divider and open.
    QList<MemberMenuEntry> entries;
    if (terms.depositsEditable)
        entries << A::addDeposit << A::addWithdrawal;
    if (terms.loansEditable)
        entries << A::addLoan;
    if (terms.turnsEditable)
        entries << A::addLoanTurn;
    if (!entries.isEmpty())
        entries << std::nullopt;
    const bool own = terms.ownOrGroup(row);
    // Taken after the first group's divider, so that the comparison below counts the list entries
    // alone.
    const qsizetype before = entries.size();
    if (own || terms.depositsVisible)
        entries << A::listDeposits;
    if (own || terms.loansVisible)
        entries << A::listLoans << A::listInstallments;
    if (own || terms.turnsVisible)
        entries << A::listLoanTurns;
    if (entries.size() > before)
        entries << std::nullopt;
    if (terms.membersVisible)
        entries << A::shareReport << std::nullopt;
    entries << A::open;
    if (terms.membersEditable)
        entries << A::withdraw << A::remove;
    (void)canEditProfiles; // the open entry's title, through memberOpenEntryEdits
    return entries;
}

// A withdrawn member takes no new deposits, loans or turns and has no report to share, so those
// entries are absent. Someone who edits members but sees nothing else gets, for a row outside
// their group, restore, a divider, open and remove.
QList<MemberMenuEntry> withdrawnMemberRowMenu(const MemberAccessTerms& terms, const MemberListItem& row) {
    using A = MemberRowAction;
    QList<MemberMenuEntry> entries;
    if (terms.membersEditable)
        entries << A::restore << std::nullopt;
    const bool own = terms.ownOrGroup(row);
    // As in memberRowMenu, the size before the group tells whether its divider is needed.
    const qsizetype before = entries.size();
    if (own || terms.depositsVisible)
        entries << A::listDeposits;
    if (own || terms.turnsVisible)
        entries << A::listLoanTurns;
    if (own || terms.loansVisible)
        entries << A::listLoans << A::listInstallments;
    if (entries.size() > before)
        entries << std::nullopt;
    entries << A::open;
    if (terms.membersEditable)
        entries << A::remove;
    return entries;
}

// Several entries reuse one icon and differ by rotation: the plus turned by 45 degrees reads as a
// cross for removal, and the pause bars turned by 90 degrees lie flat like lines of a list. No
// rotation means that the icon is drawn upright.
MemberMenuLook memberMenuLook(MemberRowAction action, bool openEdits) {
    using A = MemberRowAction;
    switch (action) {
    case A::addDeposit:
        return {Icon::addCircle, colors::menuAdd, std::nullopt, mtx::addDeposit};
    case A::addWithdrawal:
        return {Icon::addCircle, colors::menuAdd, std::nullopt, mtx::addWithdrawal};
    case A::addLoan:
        return {Icon::addCircle, colors::menuAdd, std::nullopt, mtx::addLoan};
    case A::addLoanTurn:
        return {Icon::addCircle, colors::menuAdd, std::nullopt, mtx::addLoanTurn};
    case A::listDeposits:
        return {Icon::pauseCircle, colors::menuList, 90.0, mtx::listDeposits};
    case A::listLoans:
        return {Icon::pauseCircle, colors::menuList, 90.0, mtx::listLoans};
    case A::listInstallments:
        return {Icon::pauseCircle, colors::menuList, 90.0, mtx::listInstallments};
    case A::listLoanTurns:
        return {Icon::pauseCircle, colors::menuList, 90.0, mtx::listLoanTurns};
    case A::shareReport:
        return {Icon::arrowCircleLeft, colors::menuShare, 90.0, mtx::shareReport};
    case A::open:
        // The sole entry whose title depends on openEdits; the value comes from
        // memberOpenEntryEdits, so that the title matches what the form will allow.
        return {Icon::removeCircle, colors::secondaryText, -45.0,
                openEdits ? kit_texts::edit : kit_texts::details};
    case A::withdraw:
        return {Icon::removeCircle, colors::menuMove, std::nullopt, mtx::moveToWithdrawn};
    case A::remove:
        return {Icon::addCircle, colors::menuRemove, 45.0, kit_texts::remove};
    case A::restore:
        return {Icon::addCircle, colors::menuAdd, std::nullopt, mtx::restore};
    }
    // Reached by a value that no case above handles. An action added to the enum needs its own
    // case, or its entry shows an empty title.
    return {Icon::add, colors::secondaryText, std::nullopt, QString()};
}

Json firstMemberCursorJson(MemberSortItem sort) {
    return toJson(firstMemberCursor(sort));
}

// AccessLevel::none is a real choice here, the plain members, and does not mean that the filter is
// off.
QList<MemberGroupChip> memberGroupChips() {
    return {{mtx::managers, AccessLevel::readWrite},
            {mtx::observers, AccessLevel::read},
            {mtx::plainMembers, AccessLevel::none}};
}

// Works on its own copy of the filter and returns it. Switching off removes every occurrence of
// the level, so a repeated one cannot remain.
MemberFilter toggledMemberGroup(MemberFilter filter, AccessLevel level, bool on) {
    if (on)
        addMemberGroup(filter, level);
    else
        filter.hasPermissions.removeAll(level);
    return filter;
}

ListRowContent memberRowContent(const MemberListItem& row, bool wide, const MemberRowOptions& options) {
    ListRowContent content;
    // The key comes from the member's id, "MT42" for id 42, and so stays with the member when the
    // row moves. The placeholder's key is a bare "MT", which no member's key equals.
    content.key = QStringLiteral("MT%1").arg(row.id);
    setAvatar(content, row);
    setRole(content, row);
    const MemberRowStatistics figures = row.statistics.value_or(MemberRowStatistics{});
    theme::TextStyle depositStyle = greyBodyText();
    // Withdrawals can take the sum below zero; the colour then marks it, and zero keeps the usual
    // grey.
    if (figures.deposit < 0)
        depositStyle.color = colors::withdrawalAmount;
    RowCell deposit(formatMoney(options.currency, figures.deposit), depositStyle);
    labelNarrowCell(deposit, wide, Icon::payments, mtx::depositColumn);
    // The count is optional and comes from the options, not from the row; both none and zero show
    // no pill.
    if (options.deferredDeposits && *options.deferredDeposits > 0)
        deposit.pills << countPill(*options.deferredDeposits, colors::deferredDeposit);
    RowCell loan(formatMoney(options.currency, figures.loanBalance), greyBodyText());
    labelNarrowCell(loan, wide, Icon::balance, mtx::loanColumn);
    if (figures.deferredInstallmentCount > 0)
        loan.pills << countPill(figures.deferredInstallmentCount, colors::deferredInstallment);
    content.cells = {nameCell(row), deposit, loan};
    // Row and options are captured by value, because the details are built later, when the list
    // may have replaced or dropped this row.
    content.lateDetails = [row, options] { return memberDetails(row, options, true); };
    content.detailsButton = mtx::more;
    content.hasActions = true;
    return content;
}

// An empty row of the same shape as a real one: the same number of cells with the same narrow
// labels. There is no member behind it, so it gets neither details nor a details button.
ListRowContent memberPlaceholderRow(bool wide) {
    ListRowContent content;
    content.key = QStringLiteral("MT");
    content.leading = Icon::person;
    content.leadingColor = genderTint(QString());
    RowCell deposit;
    labelNarrowCell(deposit, wide, Icon::payments, mtx::depositColumn);
    RowCell loan;
    labelNarrowCell(loan, wide, Icon::balance, mtx::loanColumn);
    content.cells = {RowCell(), deposit, loan};
    content.hasActions = true;
    return content;
}

ListRowContent withdrawnMemberRowContent(const MemberListItem& row, bool wide,
                                         const MemberRowOptions& options) {
    ListRowContent content;
    content.key = QStringLiteral("MT%1").arg(row.id);
    setAvatar(content, row);
    setRole(content, row);
    // The tint is set on withdrawnMemberPlaceholderRow too, so both kinds of row in that list look
    // alike.
    content.tint = withdrawnRowTint;
    RowCell joined(jalaliDateText(row.membershipDate, false), greyBodyText());
    labelDateCell(joined, wide, true);
    // The withdrawal date is optional; without it the cell stays in place and is empty.
    RowCell left(row.withdrawalDate ? jalaliDateText(*row.withdrawalDate, false) : QString(), greyBodyText());
    labelDateCell(left, wide, false);
    content.cells = {nameCell(row), joined, left};
    // The membership date is left out of the details, as it already has a cell of its own in this
    // list.
    content.lateDetails = [row, options] { return memberDetails(row, options, false); };
    content.detailsButton = mtx::more;
    content.hasActions = true;
    return content;
}

ListRowContent withdrawnMemberPlaceholderRow(bool wide) {
    // Starts from the other list's placeholder for the key, avatar and actions, then replaces all
    // three cells, as the value columns here hold dates.
    ListRowContent content = memberPlaceholderRow(wide);
    content.tint = withdrawnRowTint;
    RowCell joined;
    labelDateCell(joined, wide, true);
    RowCell left;
    labelDateCell(left, wide, false);
    content.cells = {RowCell(), joined, left};
    return content;
}

// The order and the icons match the cells of memberRowContent; a column changed here has to change
// there and in the totals as well.
QList<TableHeaderColumn> memberTableColumns() {
    return {{Icon::person, mtx::fullNameColumn},
            {Icon::payments, mtx::depositColumn},
            {Icon::balance, mtx::loanColumn}};
}

// The same overlay marks as labelDateCell puts on narrow rows, so plus and minus tell the two
// dates apart in both layouts.
QList<TableHeaderColumn> withdrawnMemberTableColumns() {
    return {{Icon::person, mtx::fullNameColumn},
            {Icon::calendarToday, mtx::membershipDateColumn, dateMark(true)},
            {Icon::calendarToday, mtx::withdrawalDateColumn, dateMark(false)}};
}

bool withdrawalDateAllowed(const MemberListItem& row, const JalaliDate& date) {
    const auto day = [](const JalaliDate& d) { return d.withoutTime(); };
    // Both dates are cut to the day, so leaving on the day of joining is allowed whatever the
    // times: joined on 1402/05/10 at 14:00, 1402/05/10 at 09:00 passes and 1402/05/09 does not.
    // There is no upper limit here.
    return !(day(date) < day(row.membershipDate));
}

QString telAddressDigits(const QString& number) {
    QString digits;
    for (const QChar c : number) {
        // Any script's decimal digits become ASCII ones, and a plus counts only before the first
        // digit. "+۹۸ (21) 3" gives "+98213"; spaces, brackets and later plus signs are dropped.
        if (c.isDigit())
            digits += QChar(u'0' + c.digitValue());
        else if (c == QLatin1Char('+') && digits.isEmpty())
            digits += c;
    }
    // A lone plus is no number. The empty result makes dialPhoneNumber skip the call and copy the
    // text.
    if (digits == QStringLiteral("+"))
        return {};
    return digits;
}

} // namespace pelvora
