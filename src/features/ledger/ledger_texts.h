#pragma once

#include <QString>

// Texts of the ledger screens used in more than one place.
namespace pelvora::ledger_texts {

inline const QString depositsTitle = QStringLiteral("واریزها و برداشت‌های سپرده");
inline const QString depositsChip = QStringLiteral("واریزها");
inline const QString withdrawalsChip = QStringLiteral("برداشت‌ها");
inline const QString newest = QStringLiteral("جدیدترین");
inline const QString oldest = QStringLiteral("قدیمی‌ترین");
inline const QString sum = QStringLiteral("جمع");
inline const QString amount = QStringLiteral("مبلغ");
// The two words are joined by a hair space.
inline const QString depositor = QStringLiteral("واریز\u200Aکننده");
inline const QString withdrawer = QStringLiteral("برداشت\u200Aکننده");
inline const QString eitherMember = QStringLiteral("واریز / برداشت کننده");
inline const QString depositDate = QStringLiteral("تاریخ واریز");
inline const QString withdrawalDate = QStringLiteral("تاریخ برداشت");
inline const QString eitherDate = QStringLiteral("تاریخ واریز / برداشت");
inline const QString forMonths = QStringLiteral("بابت");
inline const QString account = QStringLiteral("حساب");
inline const QString membershipNumber = QStringLiteral("شماره عضویت");
inline const QString id = QStringLiteral("شناسه");
inline const QString trackingCode = QStringLiteral("کد پیگیری");
inline const QString description = QStringLiteral("توضیحات");
inline const QString registerDeposit = QStringLiteral("ثبت واریز");
inline const QString registerWithdrawal = QStringLiteral("ثبت برداشت");
inline const QString depositForm = QStringLiteral("واریز");
inline const QString withdrawalForm = QStringLiteral("برداشت");
inline const QString depositSearch =
    QStringLiteral("جست‌وجوی واریزها و برداشت‌های سپرده");
inline const QString badMonthRange = QStringLiteral("بازه زمانی بابت، نامعتبر است!");

} // namespace pelvora::ledger_texts
