/*
 * Holds the Persian wording shared by the deposit, income and expense, and transfer screens, so
 * that a title or label reads the same wherever it appears. The constants are inline, so every
 * source file that includes them shares one object. Some spellings carry invisible or stretching
 * characters on purpose; copy them whole when editing.
 */
#pragma once

#include <QString>

// Texts of the ledger screens used in more than one place.
namespace pelvora::ledger_texts {

// clang-format off
inline const QString depositsTitle = QStringLiteral("واریزها و برداشت‌های سپرده");
inline const QString depositsChip = QStringLiteral("واریزها");
// A zero-width non-joiner stands before the plural ending. Without it the letters would join into
// one shape; the expenses chip has one too.
inline const QString withdrawalsChip = QStringLiteral("برداشت‌ها");
// The two words are joined by a hair space.
inline const QString depositor = QStringLiteral("واریز\u200Aکننده");
inline const QString withdrawer = QStringLiteral("برداشت\u200Aکننده");
// The slash form names both kinds at once, as eitherDate does for the dates.
inline const QString eitherMember = QStringLiteral("واریز / برداشت کننده");
inline const QString depositDate = QStringLiteral("تاریخ واریز");
inline const QString withdrawalDate = QStringLiteral("تاریخ برداشت");
inline const QString eitherDate = QStringLiteral("تاریخ واریز / برداشت");
inline const QString forMonths = QStringLiteral("بابت");
inline const QString account = QStringLiteral("حساب");
inline const QString id = QStringLiteral("شناسه");
inline const QString registerDeposit = QStringLiteral("ثبت واریز");
inline const QString registerWithdrawal = QStringLiteral("ثبت برداشت");
// The bare noun, without the word for registering that registerDeposit starts with.
inline const QString depositForm = QStringLiteral("واریز");
inline const QString withdrawalForm = QStringLiteral("برداشت");
inline const QString depositSearch = QStringLiteral("جست‌وجوی واریزها و برداشت‌های سپرده");
// A whole message for the user, not a label: it says that the range of months is invalid.
inline const QString badMonthRange = QStringLiteral("بازه زمانی بابت، نامعتبر است!");

inline const QString incomeExpensesTitle = QStringLiteral("درآمدها و هزینه‌ها");
inline const QString loanFeesChip = QStringLiteral("کارمزدهای وام");
// Says "other" incomes because loan fees, which are income too, have their own chip.
inline const QString otherIncomeChip = QStringLiteral("سایر درآمدها");
inline const QString expensesChip = QStringLiteral("هزینه‌ها");
inline const QString title = QStringLiteral("عنوان");
inline const QString borrower = QStringLiteral("وام‌گیرنده");
inline const QString titleOrBorrower = QStringLiteral("عنوان / وام‌گیرنده");
inline const QString date = QStringLiteral("تاریخ");
// The date labels of the narrow rows: a loan fee's holds a hair space between its halves.
inline const QString feeDateLabel = QStringLiteral("تــا\u200Aریــــخ");
// The same word as date but with a stretching stroke (U+0640) inside, so the two look alike and
// yet do not compare equal.
inline const QString dateLabel = QStringLiteral("تاریـخ");
inline const QString relatedLoan = QStringLiteral("وام مربوطه");
inline const QString registerIncome = QStringLiteral("ثبت درآمد");
inline const QString registerExpense = QStringLiteral("ثبت هزینه");
inline const QString incomeExpenseSearch = QStringLiteral("جست‌وجوی درآمدها و هزینه‌ها");
inline const QString transfersTitle = QStringLiteral("انتقال بین حساب‌ها");
inline const QString fromAccount = QStringLiteral("از حساب");
// fromAccount with a stretching stroke in its second word; use the plain one where the text is
// compared.
inline const QString fromAccountLabel = QStringLiteral("از حسـاب");
inline const QString toAccount = QStringLiteral("به حساب");
inline const QString transferSearch = QStringLiteral("جست‌وجوی انتقال بین حساب‌ها");
// clang-format on

} // namespace pelvora::ledger_texts
