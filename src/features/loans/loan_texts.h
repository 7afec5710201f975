/*
 * Keeps the labels, titles and action names shared by the loan screens. Each constant is inline,
 * one object for the whole program, with its characters laid out at compile time. The names ending
 * in "Line" are lengthened variants of a label, so comparing their text with the plain label
 * fails.
 */
#pragma once

#include <QString>

// Texts of the loan screens used in more than one place.
namespace pelvora::loan_texts {

inline const QString loansTitle = QStringLiteral("وام‌ها");
inline const QString loanAmount = QStringLiteral("مبلغ وام");
// A zero-width non-joiner, not a space, parts the two halves of the word; retyped without it, the
// letters join.
inline const QString borrower = QStringLiteral("وام‌گیرنده");
// The narrow label, stretched; and its settled form (a hair space, stretched to "تاریخ تسویه").
inline const QString borrowerLine = QStringLiteral("وام‌گیرنـده");
inline const QString borrowerSettledLine = QStringLiteral("وام\u200Aگیـرنــده");
inline const QString lendingDate = QStringLiteral("تاریخ اعطا");
// Here the hair space is followed by an ordinary space, so both widths add up.
inline const QString lendingDateSettledLine = QStringLiteral("تاریخ\u200A اعــطا");
inline const QString balance = QStringLiteral("مانده وام");
inline const QString balanceLine = QStringLiteral("مانـده وام");
inline const QString settlementDate = QStringLiteral("تاریخ تسویه");
inline const QString amountSum = QStringLiteral("جمع وام");
inline const QString balanceSum = QStringLiteral("جمع مانده وام");
inline const QString account = QStringLiteral("حساب");
inline const QString fee = QStringLiteral("مبلغ کارمزد");
inline const QString paidInstallments = QStringLiteral("اقساط پرداخت‌شده");
inline const QString nextAmount = QStringLiteral("مبلغ قسط بعدی");
inline const QString nextDueDate = QStringLiteral("سررسید قسط بعدی");
inline const QString loanDueDate = QStringLiteral("سررسید وام");
inline const QString lastDueDate = QStringLiteral("سررسید آخرین قسط");
inline const QString id = QStringLiteral("شناسه");
inline const QString payNext = QStringLiteral("ثبت پرداخت قسط بعدی");
inline const QString settle = QStringLiteral("ثبت تسویه وام");
inline const QString addInstallment = QStringLiteral("افزودن قسط");
inline const QString installments = QStringLiteral("لیست اقساط");
inline const QString proceed = QStringLiteral("ادامه");
inline const QString newLoan = QStringLiteral("ثبت وام");
inline const QString editLoan = QStringLiteral("ویرایش وام");
inline const QString loanDetails = QStringLiteral("جزییات وام");
inline const QString search = QStringLiteral("جست‌وجوی وام‌ها");

} // namespace pelvora::loan_texts
