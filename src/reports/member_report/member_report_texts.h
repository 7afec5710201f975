/*
 * Keeps the wording in one place as inline constants, so each is a single object however many
 * sources include the header. The strings hold no figures; callers join them with values, which
 * makes the spaces and colons inside them part of the layout.
 */
#pragma once

#include <QString>

// The Persian texts of the member report (its share menu, text, picture and printed page).
namespace pelvora::member_report_texts {

// The title of the share menu; the three texts after it name its entries in the order shown.
inline const QString shareTitle = QStringLiteral("اشتراک‌گذاری گزارش عضو");
inline const QString bySms = QStringLiteral("به صورت پیامک");
inline const QString asText = QStringLiteral("به صورت متن");
inline const QString asPicture = QStringLiteral("به صورت تصویر");

inline const QString share = QStringLiteral("اشتراک‌گذاری");
// A whole sentence with its own full stop, because staleReportText shows it alone when there is no
// message.
inline const QString maybeStale = QStringLiteral("گزارش ممکن است به‌روز نباشد.");

inline const QString deposit = QStringLiteral("سپرده");
// The tatweels make this a different string from deposit, so the two never compare equal.
inline const QString depositStretched = QStringLiteral("سپــــرده"); // the picture's label, with tatweels
inline const QString lastDepositMonth = QStringLiteral("آخرین ماه سپرده");
inline const QString loanBalance = QStringLiteral("مانده وام");
inline const QString overdueInstallments = QStringLiteral("تعداد اقساط معوق");
// Ends with the colon and no space; the code that appends the number has to add the space.
inline const QString membershipNumber = QStringLiteral("شماره عضویت:");
// The number three is part of this heading and the next, so the lists under them must keep to
// three entries.
inline const QString lastDeposits = QStringLiteral("سه واریز آخر سپرده");
inline const QString lastWithdrawals = QStringLiteral("سه برداشت آخر سپرده");
inline const QString lastOrdinaryLoan = QStringLiteral("آخرین وام عادی");
inline const QString lastEmergencyLoan = QStringLiteral("آخرین وام اضطراری");
inline const QString forMonths = QStringLiteral("بابت");
inline const QString reportDate = QStringLiteral("تاریخ گزارش:");
inline const QString appName = QStringLiteral("نرم‌افزار پلورا ۲");

inline const QString lendingDate = QStringLiteral("تاریخ اعطا");
inline const QString settled = QStringLiteral("تسویه‌شده");
inline const QString paidInstallments = QStringLiteral("تعداد اقساط پرداخت‌شده");
// Has a space on both sides, so two numbers join directly: "3" + of + "10" reads "3 از 10".
inline const QString of = QStringLiteral(" از ");
inline const QString nextInstallmentAmount = QStringLiteral("مبلغ قسط بعدی");
inline const QString nextInstallmentDue = QStringLiteral("سررسید قسط بعدی");
// finalDueLabel chooses between this text and the next one.
inline const QString loanDue = QStringLiteral("سررسید وام");
inline const QString lastInstallmentDue = QStringLiteral("سررسید آخرین قسط");
inline const QString noDate = QStringLiteral("—"); // a settled loan without a last payment date

// The printed page.
inline const QString printPreview = QStringLiteral("پیش‌نمایش چاپ");
inline const QString member = QStringLiteral("عضو");
inline const QString withdrawnMember = QStringLiteral("عضو انصرافی");
inline const QString printDate = QStringLiteral("تاریخ چاپ:");
inline const QString deposits = QStringLiteral("واریزها");
inline const QString withdrawals = QStringLiteral("برداشت‌ها");
inline const QString loanArrears = QStringLiteral("معوقه وام");
inline const QString receivedLoanCount = QStringLiteral("تعداد وام‌های دریافتی");
inline const QString receivedLoans = QStringLiteral("وام‌های دریافتی");
inline const QString loanFees = QStringLiteral("کارمزد وام‌ها");
inline const QString building = QStringLiteral("در حال ساختن گزارش…");

} // namespace pelvora::member_report_texts
