/*
 * Holds the Persian wording of the accounts tab and its form as inline constants, so that the
 * sources including it share one object for each text.
 */
#pragma once

#include <QString>

// Texts of the fund accounts tab and the account form used in more than one place.
namespace pelvora::fund_account_texts {

// clang-format off
inline const QString addAccount = QStringLiteral("افزودن حساب");
inline const QString editAccount = QStringLiteral("ویرایش حساب");
inline const QString accountDetails = QStringLiteral("جزییات حساب");
inline const QString onlyThis = QStringLiteral("فقط این");
inline const QString selectAll = QStringLiteral("انتخاب همه");
inline const QString deleteTitle = QStringLiteral("حذف حساب");
inline const QString deleteMessage = QStringLiteral("آیا برای حذف این حساب اطمینان دارید؟");
inline const QString selectOne = QStringLiteral("حداقل یک حساب را انتخاب کنید.");
// The plural ending is set off by a zero-width non-joiner, as in several labels below; without
// that invisible character the letters would join up.
inline const QString reportMissing = QStringLiteral("گزارش حساب‌ها هنوز در دسترس نیست.");

inline const QString title = QStringLiteral("عنوان");
inline const QString bank = QStringLiteral("بانک");
inline const QString cardNumber = QStringLiteral("شماره کارت بانکی");
inline const QString accountNumber = QStringLiteral("شماره حساب بانکی");
inline const QString sheba = QStringLiteral("شماره شبا");

// The totals panels.
inline const QString balance = QStringLiteral("موجودی");
// The word is stretched with tatweel characters between its letters, so a search or comparison
// using the plain spelling does not match it.
inline const QString capital = QStringLiteral("سـرمایـه");
inline const QString deposits = QStringLiteral("سپرده‌ها");
// Money paid in, a different Persian word from the one for `deposits` above; the two are not
// interchangeable.
inline const QString depositsIn = QStringLiteral("واریزها");
inline const QString withdrawals = QStringLiteral("برداشت‌ها");
inline const QString loansPaid = QStringLiteral("وام‌های پرداختی");
inline const QString loanBalances = QStringLiteral("مانده وام‌ها");
inline const QString unsettledLoans = QStringLiteral("وام‌های تسویه‌نشده");
inline const QString arrears = QStringLiteral("معوقه وام‌ها");
inline const QString income = QStringLiteral("درآمدها");
inline const QString loanFees = QStringLiteral("کارمزدهای وام");
inline const QString otherIncome = QStringLiteral("سایر درآمدها");
inline const QString expense = QStringLiteral("هزینه‌ها");
// clang-format on

} // namespace pelvora::fund_account_texts
