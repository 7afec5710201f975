/*
 * Turns deposit rows and the filter's two kind flags into what the list shows: headings, cells,
 * tint, details and the delete dialog's texts. depositKinds reduces the flags to one kind, and
 * that kind chooses the table headings and the placeholder's labels. A loaded row instead takes
 * its labels and colour from the sign of its own amount, so it names the right kind in a mixed
 * list too. The functions keep no state; currency and access come in with each call that needs
 * them.
 */
#include "features/ledger/deposits/deposit_list_rows.h"
#include "ui_kit/lists/row_cells.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "features/ledger/ledger_texts.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

// Empty when the row has no member, as for an entry made for several members at once, or when the
// member has no profile.
QString memberName(const DepositListItem& row) {
    if (!row.member || !row.member->profile)
        return QString();
    return personFullName(*row.member->profile);
}

} // namespace

DepositKinds depositKinds(const DepositFilter& filter) {
    // Equal flags do not narrow the list by kind: both on and both off give the same result. Past
    // this test exactly one flag is on, so includeWithdrawals alone decides.
    if (filter.includeDeposits == filter.includeWithdrawals)
        return DepositKinds::both;
    return filter.includeWithdrawals ? DepositKinds::withdrawalsOnly : DepositKinds::depositsOnly;
}

DepositHeadings depositHeadings(DepositKinds kinds) {
    switch (kinds) {
    case DepositKinds::both:
        return {ltx::eitherMember, ltx::eitherDate};
    case DepositKinds::withdrawalsOnly:
        return {ltx::withdrawer, ltx::withdrawalDate};
    case DepositKinds::depositsOnly:
        // Leaves the switch so that the final return serves this kind and the function has a value
        // on every path.
        break;
    }
    return {ltx::depositor, ltx::depositDate};
}

QList<TableHeaderColumn> depositTableColumns(DepositKinds kinds) {
    const DepositHeadings headings = depositHeadings(kinds);
    return {{Icon::payments, kit_texts::amount},
            {Icon::person, headings.member},
            {Icon::calendarToday, headings.date}};
}

// A row without a member is allowed, since there is no withdrawal date to forbid it.
// depositRowContent tints rows on the same condition, so the two must change together.
bool depositRowAllows(const DepositListItem& row) {
    return !(row.member && row.member->withdrawalDate);
}

ListRowContent depositRowContent(const DepositListItem& row, bool wide, const DepositRowOptions& options) {
    const bool deposit = isDepositRow(row);
    ListRowContent content;
    content.key = QStringLiteral("DT%1").arg(row.id);

    theme::TextStyle amountStyle = theme::text::body;
    amountStyle.pixelSize = 16;
    amountStyle.weight = QFont::Bold;
    amountStyle.color = deposit ? theme::colors::depositAmount : theme::colors::withdrawalAmount;
    RowCell amount(formatMoney(options.currency, row.amount), amountStyle);
    if (!wide)
        amount.icon = Icon::payments;

    RowCell member(memberName(row), greyBodyText());
    member.maxLines = 2;
    labelNarrowCell(member, wide, Icon::person, deposit ? ltx::depositor : ltx::withdrawer);

    RowCell date(jalaliDateText(row.paymentDate, false), greyBodyText());
    labelNarrowCell(date, wide, Icon::calendarToday, deposit ? ltx::depositDate : ltx::withdrawalDate);
    // The pill hangs on the date cell whenever the row has a forDate, for withdrawals as well as
    // deposits.
    if (row.forDate)
        date.pills << RowPill{ltx::forMonths + QLatin1Char(' ') +
                              monthRangeText(row.forDate->first, row.forDate->last)};

    content.cells = {amount, member, date};
    if (row.member && row.member->withdrawalDate)
        content.tint = theme::colors::withdrawnMember;

    const bool sees = options.access != AccessLevel::none;
    if (sees) {
        // A row without an account still gets this detail, with an empty text rather than nullopt.
        // A missing member, further down, gives nullopt for the membership number instead.
        ListRowDetail account{ltx::account, row.fundAccount ? std::optional(row.fundAccount->title)
                                                            : std::optional(QString())};
        if (row.fundAccount)
            account.bank = RowBankIcon{row.fundAccount->bankID};
        content.details << account;
    }
    content.details << ListRowDetail{kit_texts::membershipNumber,
                                     row.member ? std::optional(QString::number(row.member->membershipNumber))
                                                : std::nullopt};
    content.details << ListRowDetail{ltx::id, QString::number(row.id)};
    ListRowDetail code{kit_texts::trackingCode, row.trackingCode.value_or(QString())};
    code.copyOnTap = true;
    content.details << code;
    if (sees)
        content.details << ListRowDetail{kit_texts::description, row.description};
    content.hasActions = true;
    return content;
}

// The narrow form repeats the three cells and icons of depositRowContent, so a change of cells
// there is needed here too; the wide form is one empty cell without actions. With both kinds the
// labels stay empty, because there is no amount yet whose sign could choose between depositor and
// withdrawer.
ListRowContent depositPlaceholderRow(bool wide, DepositKinds kinds) {
    ListRowContent content;
    content.key = QStringLiteral("DT");
    if (wide) {
        content.cells = {RowCell()};
        return content;
    }
    const bool both = kinds == DepositKinds::both;
    const bool withdrawals = kinds == DepositKinds::withdrawalsOnly;
    RowCell amount;
    amount.icon = Icon::payments;
    RowCell member;
    labelNarrowCell(member, false, Icon::person,
                    both          ? QString()
                    : withdrawals ? ltx::withdrawer
                                  : ltx::depositor);
    RowCell date;
    labelNarrowCell(date, false, Icon::calendarToday,
                    both          ? QString()
                    : withdrawals ? ltx::withdrawalDate
                                  : ltx::depositDate);
    content.cells = {amount, member, date};
    content.hasActions = true;
    return content;
}

DepositDeleteTexts depositDeleteTexts(const DepositListItem& row) {
    // Amounts are whole numbers, so this is the exact opposite of isDepositRow: 0 and -500 get the
    // withdrawal texts, 1 gets the deposit texts.
    if (row.amount < 1)
        return {
            QStringLiteral("حذف برداشت"),
            QStringLiteral("حذف برداشت برگشت‌پذیر نخواهد بود؛ آیا برای "
                           "حذف این برداشت اطمینان دارید؟")};
    return {QStringLiteral("حذف واریز"),
            QStringLiteral(
                "حذف واریز برگشت‌پذیر نخواهد بود؛ آیا برای حذف این "
                "واریز اطمینان دارید؟")};
}

// An account list that is present but empty counts as no criterion. A criterion added to
// DepositFilter must be tested here too, or a search by it alone would be reported as empty.
bool isDepositFilterEmpty(const DepositFilter& f) {
    return !f.id && !(f.fundAccounts && !f.fundAccounts->isEmpty()) && !f.member && !f.amount &&
           !f.paymentDate && !f.forDate && !f.trackingCode;
}

} // namespace pelvora
