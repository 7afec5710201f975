#pragma once

#include <QString>

namespace pelvora::member_texts {

// The member form.
inline const QString addTitle = QStringLiteral("افزودن عضو");
inline const QString editTitle = QStringLiteral("ویرایش عضو");
inline const QString editWithdrawnTitle = QStringLiteral("ویرایش عضو انصرافی");
inline const QString detailsTitle = QStringLiteral("جزییات عضو");
inline const QString detailsWithdrawnTitle = QStringLiteral("جزییات عضو انصرافی");
inline const QString add = QStringLiteral("افزودن");
inline const QString edit = QStringLiteral("ویرایش");
inline const QString picture = QStringLiteral("تصویر");
inline const QString firstName = QStringLiteral("نام");
inline const QString lastName = QStringLiteral("نام خانوادگی");
inline const QString membershipNumber = QStringLiteral("شماره عضویت");
inline const QString accessLevel = QStringLiteral("سطح دسترسی");
inline const QString leader = QStringLiteral("سرگروه");
inline const QString membershipDate = QStringLiteral("تاریخ عضویت");
inline const QString withdrawalDate = QStringLiteral("تاریخ انصراف");
inline const QString user = QStringLiteral("کاربر");
inline const QString mobileHint = QStringLiteral("تلفن همراه");
inline const QString gender = QStringLiteral("جنسیت");
inline const QString male = QStringLiteral("مرد");
inline const QString female = QStringLiteral("زن");
inline const QString birthDate = QStringLiteral("تاریخ تولد");
inline const QString fatherName = QStringLiteral("نام پدر");
inline const QString landline = QStringLiteral("تلفن ثابت");
inline const QString postalCode = QStringLiteral("کد پستی");
inline const QString address = QStringLiteral("آدرس");
inline const QString bankCardNumber = QStringLiteral("شماره کارت بانکی");
inline const QString bankAccountNumber = QStringLiteral("شماره حساب بانکی");
inline const QString bankSheba = QStringLiteral("شماره شبا");
inline const QString plainMember = QStringLiteral("عضو عادی");
inline const QString membershipNumberMissing = QStringLiteral("شماره عضویت را وارد کنید.");
inline const QString mobileInvalid = QStringLiteral("تلفن همراه نامعتبر است.");
inline const QString dateUnreadable = QStringLiteral("تاریخ نامعتبر است.");
inline const QString withdrawalBeforeMembership =
    QStringLiteral("تاریخ انصراف نمی‌تواند قبل از تاریخ عضویت باشد!");

// Saving a member.
inline const QString confirm = QStringLiteral("تاییـد");
inline const QString cancel = QStringLiteral("انصراف");
inline const QString inviteAgainTitle = QStringLiteral("دعوت دوباره کاربر");
inline const QString inviteAgainText =
    QStringLiteral("{mobile} قبلا دعوت شما را رد کرده است؛ آیا برای دعوت دوباره از این کاربر اطمینان دارید؟");
inline const QString cancelInvitationTitle = QStringLiteral("لغو دعوت کاربر");
inline const QString cancelInvitationText =
    QStringLiteral("{mobile} هنوز به دعوت شما پاسخ نداده است؛ آیا برای لغو دعوت از این کاربر اطمینان دارید؟");
inline const QString cutUserTitle = QStringLiteral("قطع دسترسی کاربر");
inline const QString cutUserText =
    QStringLiteral("در صورت ویرایش، دسترسی {mobile} به صندوق قطع خواهد شد. آیا اطمینان دارید؟");
inline const QString moveUserTitle = QStringLiteral("انتقال کاربر");
inline const QString moveUserText =
    QStringLiteral("دسترسی {mobile} از عضو قبلی قطع و به این عضو وصل خواهد شد. آیا اطمینان دارید؟");
inline const QString withoutMobileTitle = QStringLiteral("عضو بدون شماره موبایل");
inline const QString withoutMobileAddText = QStringLiteral("آیا می‌خواهید عضو را بدون شماره موبایل (کاربر) "
                                                           "اضافه کنید؟");
inline const QString withoutMobileEditText = QStringLiteral("آیا می‌خواهید عضو را بدون شماره موبایل "
                                                            "(کاربر) ویرایش کنید؟");

// The search dialogs.
inline const QString search = QStringLiteral("جست‌وجو");
inline const QString clear = QStringLiteral("پاک‌کردن");
inline const QString group = QStringLiteral("گروه");

} // namespace pelvora::member_texts
