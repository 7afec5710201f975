/*
 * Keeps the dashboard's Persian labels in one place. As inline variables they are one object each
 * for the whole program, however many sources include them, and QStringLiteral stores the
 * characters in the binary, so no text is converted or allocated for them at start-up.
 */
#pragma once

#include <QString>

// The dashboard's own texts.
namespace pelvora::dashboard_texts {

inline const QString title = QStringLiteral("پیشخوان");
inline const QString accountsTab = QStringLiteral("حساب‌ها");
inline const QString membersTab = QStringLiteral("اعضا");

inline const QString depositTitle = QStringLiteral("سپرده");
inline const QString deposits = QStringLiteral("واریزها");
inline const QString withdrawals = QStringLiteral("برداشت‌ها");
inline const QString loanBalanceTitle = QStringLiteral("مانده وام");
inline const QString loanArrearsTitle = QStringLiteral("معوقه وام");
inline const QString deferredInstallmentsTitle = QStringLiteral("تعداد اقساط معوق");
inline const QString loansReceivedTitle = QStringLiteral("وام‌های دریافتی");
inline const QString loanCountTitle = QStringLiteral("تعداد وام‌های دریافتی");
inline const QString loanFeesTitle = QStringLiteral("کارمزد وام‌ها");

} // namespace pelvora::dashboard_texts
