/*
 * Keeps the shared Persian labels of the loan-turn screens in one place, so that a label shown on
 * several screens cannot come to differ. As inline variables they can be included from many source
 * files and still be one object each.
 */
#pragma once

#include <QString>

// Texts of the loan-turn screens used in more than one place.
namespace pelvora::loan_turn_texts {

inline const QString listTitle = QStringLiteral("نوبت‌های وام");
inline const QString applicant = QStringLiteral("متقاضی");
// It is also the picker's title and the first part of the message for an empty date, so a new
// wording must still fit before the choose suffix.
inline const QString turnDate = QStringLiteral("تاریخ نوبت");
inline const QString status = QStringLiteral("وضعیت");
inline const QString loan = QStringLiteral("وام");
inline const QString loanId = QStringLiteral("شناسه وام");
inline const QString turnId = QStringLiteral("شناسه نوبت");
inline const QString grantLoan = QStringLiteral("ثبت وام");
inline const QString chooseLoan = QStringLiteral("انتخاب وام");
inline const QString cancelTurn = QStringLiteral("لغو");
inline const QString newTitle = QStringLiteral("ثبت نوبت");
inline const QString editTitle = QStringLiteral("ویرایش نوبت");
inline const QString detailsTitle = QStringLiteral("جزییات نوبت");
inline const QString searchTitle = QStringLiteral("جست‌وجوی نوبت‌های وام");
inline const QString day = QStringLiteral("روز");

} // namespace pelvora::loan_turn_texts
