/*
 * Holds the Persian texts of the member screens as shared constants, so that lists, forms and
 * dialogs can word the same thing alike. Being inline, each constant is one object across the
 * program, however many files include the header. Texts that need a value come in two forms: the
 * functions put a name in themselves, while constants with {mobile} leave the replacement to their
 * user. The constants are constructed during static initialisation, so static initialisers in
 * other files cannot count on finding them filled.
 */
#pragma once

#include <QString>

// The texts of the member screens used in more than one place.
namespace pelvora::member_texts {

// clang-format off
inline const QString membersTitle = QStringLiteral("اعضا");
// The "my" form, which the section record takes as its ownTitle beside membersTitle.
inline const QString myMembersTitle = QStringLiteral("اعضای من");
inline const QString withdrawnTitle = QStringLiteral("اعضای انصرافی");
inline const QString myWithdrawnTitle = QStringLiteral("اعضای انصرافی من");

inline const QString fullNameColumn = QStringLiteral("نام و نام خانوادگی");
// Stretched with tatweel characters, so as a string it does not equal the plain word found in
// depositTotal; a search or comparison with the plain spelling fails.
inline const QString depositColumn = QStringLiteral("سپــــرده");
inline const QString loanColumn = QStringLiteral("مانده وام");
// The same words as membershipDate below; changing one leaves the other as it is.
inline const QString membershipDateColumn = QStringLiteral("تاریخ عضویت");
// Also stretched with tatweel, and therefore a different string from withdrawalDate, which reads
// the same.
inline const QString withdrawalDateColumn = QStringLiteral("تاریخ انصـراف");
inline const QString depositTotal = QStringLiteral("جمع سپرده");
inline const QString loanTotal = QStringLiteral("جمع مانده وام");

inline const QString managers = QStringLiteral("مدیران");
inline const QString observers = QStringLiteral("ناظران");
inline const QString plainMembers = QStringLiteral("اعضای عادی");

inline const QString leader = QStringLiteral("سرگروه");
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
inline const QString listDeposits = QStringLiteral("لیست واریزها و برداشت‌های سپرده");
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
// Tells the user that moving a member keeps the linked user's access to the fund, and that access
// is cut by editing the member instead.
inline const QString linkedWarning = QStringLiteral("با انتقال عضو به لیست اعضای انصرافی، دسترسی کاربر به صندوق وصل خواهد ماند. برای قطع دسترسی از ویرایش استفاده کنید.");
inline const QString proceed = QStringLiteral("ادامه");
inline const QString withdrawalDateTitle = QStringLiteral("تاریخ انصراف عضو");
inline const QString moveAction = QStringLiteral("انتقال");
// The wording rules out only an earlier date: a withdrawal on the day of joining is not covered by
// it.
inline const QString withdrawalBeforeMembership = QStringLiteral("تاریخ انصراف نمی‌تواند قبل از تاریخ عضویت باشد!");

// "حذف عضو برگشت‌پذیر نخواهد بود؛ آیا برای حذف {member} اطمینان
// دارید؟"
QString deleteMemberMessage(const QString& member);
// Warns, like deleteMemberMessage, that the deletion cannot be undone, but speaks of a withdrawn
// member.
QString deleteWithdrawnMessage(const QString& member);
// Asks about a return to the member list, with no warning that the step is final.
QString restoreMessage(const QString& member);

// The member form, saving a member and the search dialogs.

// The member form.
inline const QString addTitle = QStringLiteral("افزودن عضو");
inline const QString editTitle = QStringLiteral("ویرایش عضو");
inline const QString editWithdrawnTitle = QStringLiteral("ویرایش عضو انصرافی");
inline const QString detailsTitle = QStringLiteral("جزییات عضو");
inline const QString detailsWithdrawnTitle = QStringLiteral("جزییات عضو انصرافی");
inline const QString picture = QStringLiteral("تصویر");
inline const QString firstName = QStringLiteral("نام");
inline const QString lastName = QStringLiteral("نام خانوادگی");
inline const QString accessLevel = QStringLiteral("سطح دسترسی");
inline const QString withdrawalDate = QStringLiteral("تاریخ انصراف");
inline const QString user = QStringLiteral("کاربر");
// Equal to mobile above, but a separate constant, so the hint can be reworded without touching the
// label.
inline const QString mobileHint = QStringLiteral("تلفن همراه");
inline const QString gender = QStringLiteral("جنسیت");
inline const QString male = QStringLiteral("مرد");
inline const QString female = QStringLiteral("زن");
inline const QString birthDate = QStringLiteral("تاریخ تولد");
inline const QString fatherName = QStringLiteral("نام پدر");
inline const QString postalCode = QStringLiteral("کد پستی");
inline const QString address = QStringLiteral("آدرس");
inline const QString bankCardNumber = QStringLiteral("شماره کارت بانکی");
inline const QString bankAccountNumber = QStringLiteral("شماره حساب بانکی");
inline const QString bankSheba = QStringLiteral("شماره شبا");
inline const QString plainMember = QStringLiteral("عضو عادی");
inline const QString membershipNumberMissing = QStringLiteral("شماره عضویت را وارد کنید.");
inline const QString mobileInvalid = QStringLiteral("تلفن همراه نامعتبر است.");
inline const QString dateUnreadable = QStringLiteral("تاریخ نامعتبر است.");

// Saving a member.
inline const QString inviteAgainTitle = QStringLiteral("دعوت دوباره کاربر");
// {mobile} is a named marker and not a place for QString::arg, which looks for %1 and would leave
// the marker standing. Whoever shows this text, or another with {mobile}, has to replace the
// marker with the number first.
inline const QString inviteAgainText = QStringLiteral("{mobile} قبلا دعوت شما را رد کرده است؛ آیا برای دعوت دوباره از این کاربر اطمینان دارید؟");
inline const QString cancelInvitationTitle = QStringLiteral("لغو دعوت کاربر");
// For an invitation still unanswered, whereas inviteAgainText is for one that was declined.
inline const QString cancelInvitationText = QStringLiteral("{mobile} هنوز به دعوت شما پاسخ نداده است؛ آیا برای لغو دعوت از این کاربر اطمینان دارید؟");
inline const QString cutUserTitle = QStringLiteral("قطع دسترسی کاربر");
inline const QString cutUserText = QStringLiteral("در صورت ویرایش، دسترسی {mobile} به صندوق قطع خواهد شد. آیا اطمینان دارید؟");
inline const QString moveUserTitle = QStringLiteral("انتقال کاربر");
// Affects two members, since the previous one loses the user whom this one gains; cutUserText only
// ends an access.
inline const QString moveUserText = QStringLiteral("دسترسی {mobile} از عضو قبلی قطع و به این عضو وصل خواهد شد. آیا اطمینان دارید؟");
inline const QString withoutMobileTitle = QStringLiteral("عضو بدون شماره موبایل");
// The add and edit questions differ only in their verb, so a change of wording here usually
// belongs in the next text too.
inline const QString withoutMobileAddText = QStringLiteral("آیا می‌خواهید عضو را بدون شماره موبایل (کاربر) اضافه کنید؟");
inline const QString withoutMobileEditText = QStringLiteral("آیا می‌خواهید عضو را بدون شماره موبایل (کاربر) ویرایش کنید؟");

// The search dialogs.
inline const QString clear = QStringLiteral("پاک‌کردن");
inline const QString group = QStringLiteral("گروه");
// clang-format on

} // namespace pelvora::member_texts
