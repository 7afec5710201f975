#pragma once

#include <QString>
#include <QStringList>

namespace pelvora::loanwords {

// The server's words of the loan area, compared with U+200C removed on both sides where read back.

// Loan types.
inline const QString ordinary = QStringLiteral("عادی");
inline const QString emergency = QStringLiteral("اضطراری");
inline QStringList loanTypes() {
    return {ordinary, emergency};
}

// Loan-turn statuses, in their fixed order (plain blanks: these are server texts).
inline const QString turnWaiting = QStringLiteral("در انتظار");
inline const QString turnPaid = QStringLiteral("پرداخت شده");
inline const QString turnCancelled = QStringLiteral("لغو شده");
inline QStringList turnStatuses() {
    return {turnWaiting, turnPaid, turnCancelled};
}

} // namespace pelvora::loanwords
