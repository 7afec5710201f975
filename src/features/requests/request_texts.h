/*
 * Holds the Persian texts of the requests feature, shared by the section entry, the list, its
 * menus and the answer dialogs. Each constant is inline, so every file including the header uses
 * the same object. They are captions for display; the words that statuses and types are compared
 * with come from elsewhere.
 */
#pragma once

#include <QString>

namespace pelvora::request_texts {

// clang-format off
inline const QString managerTitle = QStringLiteral("درخواست‌ها");
inline const QString ownTitle = QStringLiteral("درخواست‌های من");
inline const QString requester = QStringLiteral("درخواست‌کننده");
// Header used in the own view, where requestTableColumns does not take the plain requester
// caption.
inline const QString ownRequester = QStringLiteral("عضو / درخواست‌کننده");
inline const QString requestType = QStringLiteral("نوع درخواست");
inline const QString responder = QStringLiteral("پاسخ‌دهنده");
// The stretched form of responder for the narrow card; the table header uses the plain one.
inline const QString responderLine = QStringLiteral("پـاسخ دهنـده");
inline const QString status = QStringLiteral("وضعیت");
inline const QString you = QStringLiteral("شما");
// Last fallback for an answered row with neither a responder's first name nor a createdForUser.
inline const QString pelvoraUser = QStringLiteral("کاربر پلورا");
// Labels the member of a loan request and of an installment request alike.
inline const QString borrower = QStringLiteral("وام‌گیرنده");
inline const QString depositor = QStringLiteral("واریز\u200Aکننده");
inline const QString withdrawer = QStringLiteral("برداشت\u200Aکننده");
inline const QString mobile = QStringLiteral("تلفن همراه");
inline const QString loanId = QStringLiteral("شناسه وام");
inline const QString installmentId = QStringLiteral("شناسه قسط");
inline const QString totalAmount = QStringLiteral("مبلغ کل");
inline const QString depositDate = QStringLiteral("تاریخ واریز");
inline const QString paymentDate = QStringLiteral("تاریخ پرداخت");
inline const QString forMonths = QStringLiteral("بابت ماه");
inline const QString requestedAt = QStringLiteral("تاریخ درخواست");
inline const QString respondedAt = QStringLiteral("تاریخ پاسخ");
inline const QString response = QStringLiteral("پاسخ");
inline const QString approveLoan = QStringLiteral("تاییـد (ثبت وام)");
inline const QString approveTurn = QStringLiteral("تاییـد (ثبت نوبت)");
inline const QString approvePick = QStringLiteral("تاییـد (انتخاب عضو)");
inline const QString approveAdd = QStringLiteral("تاییـد (افزودن عضو)");
inline const QString reject = QStringLiteral("رد");
// Title for removing a pending request; where the removal counts as a delete, the list takes
// kit_texts::remove instead.
inline const QString cancelRequest = QStringLiteral("لغو");
inline const QString rejectTitle = QStringLiteral("رد درخواست");
inline const QString newRequestTitle = QStringLiteral("ثبت درخواست");
inline const QString newDeposit = QStringLiteral("درخواست ثبت واریز به سپرده");
inline const QString newWithdrawal = QStringLiteral("درخواست برداشت از سپرده");
inline const QString newLoan = QStringLiteral("درخواست وام");
inline const QString newInstallment = QStringLiteral("درخواست ثبت پرداخت قسط");
inline const QString invite = QStringLiteral("دعوت از کاربر");
inline const QString pickMember = QStringLiteral("انتخاب عضو");
inline const QString linked = QStringLiteral("کاربر به عضو متصل شد.");
inline const QString linkedWithdrawn = QStringLiteral("کاربر به عضو انصرافی متصل شد.");
// clang-format on

} // namespace pelvora::request_texts
