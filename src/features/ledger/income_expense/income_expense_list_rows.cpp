/*
 * Holds the rules that turn an income or expense record into what the list shows and allows:
 * cells, details, menu entries, form mode and delete texts. Nearly all of them rest on whether the
 * row is a loan fee, decided by its type, its loan or the sign of its amount, depending on the
 * question asked. The filter functions work on the set of type words, and they return changed
 * copies instead of altering their input. Nothing here keeps state apart from the constant list of
 * chips.
 */
#include "features/ledger/income_expense/income_expense_list_rows.h"
#include "ui_kit/lists/row_cells.h"

#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "features/ledger/ledger_texts.h"
#include "features/lists/list_rules.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

QString incomeExpenseBorrowerName(const IncomeExpenseListItem& row) {
    // Both the loan and the member's profile can be absent, and either gap gives an empty name.
    if (!row.loan || !row.loan->member.profile)
        return QString();
    return personFullName(*row.loan->member.profile);
}

// A loan fee shows its borrower even when the name is empty. Other rows use their title, then
// their type, then an empty text.
QString titleText(const IncomeExpenseListItem& row) {
    if (isLoanFeeRow(row))
        return incomeExpenseBorrowerName(row);
    if (row.title && !row.title->isEmpty())
        return *row.title;
    return row.type.value_or(QString());
}

} // namespace

bool isLoanFeeRow(const IncomeExpenseListItem& row) {
    // Zero-width non-joiners are removed from both sides, so the type matches whether or not it
    // was written with them. A row without a type is not a loan fee.
    return row.type && withoutZwnj(*row.type) == withoutZwnj(incomeExpenseLoanFeeType);
}

bool isWithdrawnBorrowerFee(const IncomeExpenseListItem& row) {
    return isLoanFeeRow(row) && row.loan && row.loan->member.withdrawalDate.has_value();
}

const QList<IncomeExpenseTypeChip>& incomeExpenseTypeChips() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QList<IncomeExpenseTypeChip> chips{{ltx::loanFeesChip, incomeExpenseLoanFeeType},
                                                    {ltx::otherIncomeChip, incomeExpenseIncomeType},
                                                    {ltx::expensesChip, incomeExpenseExpenseType}};
    return chips;
}

IncomeExpenseFilter toggledIncomeExpenseType(const IncomeExpenseFilter& filter, const QString& word,
                                             bool on) {
    IncomeExpenseFilter next = filter;
    // Removing before appending keeps the word from appearing twice. Switching on a word already
    // in the set moves it to the end: A, B with A switched on becomes B, A.
    next.type.removeAll(word);
    if (on)
        next.type.append(word);
    return next;
}

bool isLoanFeesOnly(const IncomeExpenseFilter& filter) {
    // Compares counts, so a set that repeats the loan-fee word still passes, while an empty set
    // does not.
    return !filter.type.isEmpty() && filter.type.count(incomeExpenseLoanFeeType) == filter.type.size();
}

QString incomeExpenseTitleHeading(const IncomeExpenseFilter& filter) {
    if (isLoanFeesOnly(filter))
        return ltx::borrower;
    // Income with expenses gives the plain title heading; loan fees with expenses fall through to
    // the combined one, because the column then holds both kinds of text.
    if (isIncomeExpenseTypeFilterActive(filter) && !filter.type.contains(incomeExpenseLoanFeeType))
        return ltx::title;
    return ltx::titleOrBorrower;
}

QList<TableHeaderColumn> incomeExpenseTableColumns(const IncomeExpenseFilter& filter) {
    return {{Icon::payments, kit_texts::amount},
            {Icon::assignment, incomeExpenseTitleHeading(filter)},
            {Icon::calendarToday, ltx::date}};
}

ListRowContent incomeExpenseRowContent(const IncomeExpenseListItem& row, bool wide,
                                       const IncomeExpenseRowOptions& options) {
    const bool fee = isLoanFeeRow(row);
    ListRowContent content;
    content.key = QStringLiteral("IET%1").arg(row.id);

    theme::TextStyle amountStyle = theme::text::body;
    amountStyle.pixelSize = 16;
    amountStyle.weight = QFont::Bold;
    amountStyle.color = row.amount > 0 ? theme::colors::depositAmount : theme::colors::withdrawalAmount;
    RowCell amount(formatMoney(options.currency, row.amount), amountStyle);
    // The icon is for narrow rows; in the wide layout the column headings from
    // incomeExpenseTableColumns carry the icons.
    if (!wide)
        amount.icon = Icon::payments;

    RowCell title(titleText(row), greyBodyText());
    title.maxLines = 2;
    labelNarrowCell(title, wide, fee ? Icon::person : Icon::assignment, fee ? ltx::borrower : ltx::title);

    RowCell date(jalaliDateText(row.date, false), greyBodyText());
    labelNarrowCell(date, wide, Icon::calendarToday, fee ? ltx::feeDateLabel : ltx::dateLabel);

    content.cells = {amount, title, date};
    if (isWithdrawnBorrowerFee(row))
        content.tint = theme::colors::withdrawnMember;

    ListRowDetail account{ltx::account, row.fundAccount.title};
    account.bank = RowBankIcon{row.fundAccount.bankID};
    content.details << account;
    // A loan fee gets the membership line even when its loan is absent, with no value instead of a
    // number.
    if (fee)
        content.details << ListRowDetail{
            kit_texts::membershipNumber,
            row.loan ? std::optional(QString::number(row.loan->member.membershipNumber)) : std::nullopt};
    content.details << ListRowDetail{ltx::id, QString::number(row.id)};
    ListRowDetail code{kit_texts::trackingCode, row.trackingCode.value_or(QString())};
    code.copyOnTap = true;
    content.details << code;
    content.details << ListRowDetail{kit_texts::description, row.description};
    content.hasActions = true;
    return content;
}

ListRowContent incomeExpensePlaceholderRow(bool wide, const IncomeExpenseFilter& filter) {
    ListRowContent content;
    content.key = QStringLiteral("IET");
    // The wide loading row is one empty cell without actions. The narrow one below copies the cell
    // order and labels of a real row.
    if (wide) {
        content.cells = {RowCell()};
        return content;
    }
    // There is no row to ask yet, so the labels follow the filter: loan-fee labels only when
    // nothing else can be in the list.
    const bool fees = isLoanFeesOnly(filter);
    RowCell amount;
    amount.icon = Icon::payments;
    RowCell title;
    labelNarrowCell(title, false, fees ? Icon::person : Icon::assignment, fees ? ltx::borrower : ltx::title);
    RowCell date;
    labelNarrowCell(date, false, Icon::calendarToday, fees ? ltx::feeDateLabel : ltx::dateLabel);
    content.cells = {amount, title, date};
    content.hasActions = true;
    return content;
}

bool incomeExpenseRowEditable(const IncomeExpenseListItem& row, AccessLevel section) {
    return rowEditable(section, !isWithdrawnBorrowerFee(row));
}

QList<IncomeExpenseRowAction> incomeExpenseRowMenu(const IncomeExpenseListItem& row, AccessLevel section,
                                                   AccessLevel loans) {
    QList<IncomeExpenseRowAction> menu;
    if (!rowActionsShown(section))
        return menu;
    // The type alone is not enough, as the entry needs a loan to open. It comes before the
    // standard entries and does not depend on whether the row may be edited.
    if (isLoanFeeRow(row) && row.loan && loans != AccessLevel::none)
        menu << IncomeExpenseRowAction::relatedLoan;
    // The last branch takes whatever is neither edit nor details as remove, so a new standard
    // entry needs its own case here.
    for (RowMenuEntry entry : standardRowMenu(section, !isWithdrawnBorrowerFee(row)))
        menu << (entry == RowMenuEntry::edit      ? IncomeExpenseRowAction::edit
                 : entry == RowMenuEntry::details ? IncomeExpenseRowAction::details
                                                  : IncomeExpenseRowAction::remove);
    return menu;
}

SaveIncomeExpenseScreenMode incomeExpenseFormModeOf(const IncomeExpenseListItem& row) {
    // The sign is tested before the type, so a negative amount opens as an expense even on a row
    // with the loan-fee type. An amount of 0 without that type opens as an income.
    if (row.amount < 0)
        return SaveIncomeExpenseScreenMode::expense;
    if (isLoanFeeRow(row))
        return SaveIncomeExpenseScreenMode::loanContribution;
    return SaveIncomeExpenseScreenMode::income;
}

// Here the loan decides and not the type, just as in incomeExpenseDeleteLoanId, so the question
// the user confirms agrees with the delete that is sent.
IncomeExpenseDeleteTexts incomeExpenseDeleteTexts(const IncomeExpenseListItem& row) {
    // clang-format off
    if (row.loan)
        return {QStringLiteral("حذف کارمزد وام"),
                QStringLiteral("آیا برای حذف این کارمزد وام اطمینان دارید؟")};
    if (row.amount <= 0)
        return {QStringLiteral("حذف هزینه"),
                QStringLiteral("حذف هزینه برگشت‌پذیر نخواهد بود؛ آیا برای حذف این هزینه اطمینان دارید؟")};
    return {QStringLiteral("حذف درآمد"),
            QStringLiteral("حذف درآمد برگشت‌پذیر نخواهد بود؛ آیا برای حذف این درآمد اطمینان دارید؟")};
    // clang-format on
}

std::optional<qint64> incomeExpenseDeleteLoanId(const IncomeExpenseListItem& row) {
    if (row.loan)
        return row.loan->id;
    return std::nullopt;
}

// An account list that is present but empty counts as no criterion. The type set is left out
// because the chips already show it.
bool isIncomeExpenseFilterEmpty(const IncomeExpenseFilter& f) {
    return !f.id && !(f.fundAccounts && !f.fundAccounts->isEmpty()) && !f.title && !f.amount && !f.date &&
           !f.trackingCode;
}

} // namespace pelvora
