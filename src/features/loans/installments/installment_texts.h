/*
 * Keeps the shared wording of the installment screens in one place, so that a list, form or dialog
 * naming the same thing shows the same text. The constants are inline, so every file including
 * them refers to one object, and QStringLiteral lays out the characters at compile time.
 */
#pragma once

#include <QString>

// The texts of the installment screens used in more than one place.
namespace pelvora::installment_texts {

inline const QString installments = QStringLiteral("اقساط");
inline const QString paidChip = QStringLiteral("پرداخت شده");
inline const QString unpaidChip = QStringLiteral("پرداخت نشده");

inline const QString borrower = QStringLiteral("وام‌گیرنده");
// With a hair space (U+200A) after "وام", in the narrow rows.
inline const QString borrowerLine = QStringLiteral("وام\u200Aگیـرنـــــده");
inline const QString dueDate = QStringLiteral("سررسید قسط");
inline const QString paymentDate = QStringLiteral("تاریخ پرداخت");
// The same words as paymentDate, lengthened with tatweel; the two are different strings and do not
// compare equal.
inline const QString paymentDateLine = QStringLiteral("تاریـخ پرداخت");

inline const QString account = QStringLiteral("حساب");
inline const QString loanId = QStringLiteral("شناسه وام");
inline const QString installmentNumber = QStringLiteral("شماره قسط");
inline const QString installmentId = QStringLiteral("شناسه قسط");

// The action names end here; the titles below name the installment as well.
inline const QString recordPayment = QStringLiteral("ثبت پرداخت");
inline const QString removePayment = QStringLiteral("حذف پرداخت");
inline const QString paymentPickerTitle = QStringLiteral("تاریخ پرداخت قسط");
inline const QString removePaymentTitle = QStringLiteral("حذف پرداخت قسط");
inline const QString deleteTitle = QStringLiteral("حذف قسط");

inline const QString searchTitle = QStringLiteral("جست‌وجوی اقساط");
inline const QString addTitle = QStringLiteral("افزودن قسط");
inline const QString editTitle = QStringLiteral("ویرایش قسط");
inline const QString detailsTitle = QStringLiteral("جزییات قسط");
inline const QString amountField = QStringLiteral("مبلغ قسط");

} // namespace pelvora::installment_texts
