#pragma once

#include <QString>

// The texts of the member screens used in more than one place.
namespace pelvora::member_texts {

inline const QString membersTitle = QStringLiteral("اعضا");
inline const QString myMembersTitle = QStringLiteral("اعضای من");
inline const QString withdrawnTitle = QStringLiteral("اعضای انصرافی");
inline const QString myWithdrawnTitle = QStringLiteral("اعضای انصرافی من");

inline const QString fullNameColumn = QStringLiteral("نام و نام خانوادگی");
inline const QString depositColumn = QStringLiteral("سپــــرده");
inline const QString loanColumn = QStringLiteral("مانده وام");
inline const QString membershipDateColumn = QStringLiteral("تاریخ عضویت");
inline const QString withdrawalDateColumn = QStringLiteral("تاریخ انصـراف");
inline const QString depositTotal = QStringLiteral("جمع سپرده");
inline const QString loanTotal = QStringLiteral("جمع مانده وام");

inline const QString managers = QStringLiteral("مدیران");
inline const QString observers = QStringLiteral("ناظران");
inline const QString plainMembers = QStringLiteral("اعضای عادی");

inline const QString leader = QStringLiteral("سرگروه");
inline const QString membershipNumber = QStringLiteral("شماره عضویت");
inline const QString membershipDate = QStringLiteral("تاریخ عضویت");
inline const QString landline = QStringLiteral("تلفن ثابت");
inline const QString mobile = QStringLiteral("تلفن همراه");
inline const QString bankCard = QStringLiteral("کارت بانکی");
inline const QString bankAccount = QStringLiteral("حساب بانکی");
inline const QString sheba = QStringLiteral("شبا");
inline const QString more = QStringLiteral("بیشتر");

inline const QString addDeposit = QStringLiteral("ثبت واریز به سپرده");
inline const QString addWithdrawal = QStringLiteral("ثبت برداشت از سپرده");
inline const QString addLoan = QStringLiteral("ثبت وام");
inline const QString addLoanTurn = QStringLiteral("ثبت نوبت وام");
inline const QString listDeposits =
    QStringLiteral("لیست واریزها و برداشت‌های سپرده");
inline const QString listLoans = QStringLiteral("لیست وام‌ها");
inline const QString listInstallments = QStringLiteral("لیست اقساط");
inline const QString listLoanTurns = QStringLiteral("لیست نوبت‌های وام");
inline const QString shareReport = QStringLiteral("اشتراک‌گذاری گزارش");
inline const QString moveToWithdrawn = QStringLiteral("انتقال به اعضای انصرافی");
inline const QString restore = QStringLiteral("بازگردانی");

inline const QString deleteMemberTitle = QStringLiteral("حذف عضو");
inline const QString deleteWithdrawnTitle = QStringLiteral("حذف عضو انصرافی");
inline const QString restoreTitle = QStringLiteral("بازگردانی عضو انصرافی");
inline const QString linkedWarningTitle = QStringLiteral("انتقال کاربر به اعضای انصرافی");
inline const QString linkedWarning =
    QStringLiteral("با انتقال عضو به لیست اعضای انصرافی، دسترسی کاربر به صندوق وصل خواهد ماند. برای قطع "
                   "دسترسی از ویرایش استفاده کنید.");
inline const QString proceed = QStringLiteral("ادامه");
inline const QString withdrawalDateTitle = QStringLiteral("تاریخ انصراف عضو");
inline const QString moveAction = QStringLiteral("انتقال");
inline const QString withdrawalBeforeMembership =
    QStringLiteral("تاریخ انصراف نمی‌تواند قبل از تاریخ عضویت باشد!");

// "حذف عضو برگشت‌پذیر نخواهد بود؛ آیا برای حذف {member} اطمینان
// دارید؟"
QString deleteMemberMessage(const QString& member);
QString deleteWithdrawnMessage(const QString& member);
QString restoreMessage(const QString& member);

} // namespace pelvora::member_texts
