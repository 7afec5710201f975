#pragma once

#include "model/common/field_titles.h"

#include <QString>

// The kit's own texts, used in several places.
namespace pelvora::kit_texts {

inline const QString retry = QStringLiteral("تلاش دوباره");
inline const QString signInAgain = QStringLiteral("ورود دوباره");
inline const QString close = QStringLiteral("بستن");
inline const QString cancel = QStringLiteral("انصراف");
inline const QString back = QStringLiteral("بازگشت");
inline const QString confirm = QStringLiteral("تاییـد");
// The words of every section's row menus, forms and columns.
inline const QString record = QStringLiteral("ثبت"); // a form's button for a new record
inline const QString edit = QStringLiteral("ویرایش");
inline const QString details = QStringLiteral("جزییات");
inline const QString options = QStringLiteral("گزینه‌ها"); // an icon button that opens a menu
inline const QString remove = QStringLiteral("حذف");
inline const QString amount = field_titles::amount.toString();
inline const QString membershipNumber = field_titles::membershipNumber.toString();
inline const QString trackingCode = field_titles::trackingCode.toString();
inline const QString description = field_titles::description.toString();
inline const QString fetching = QStringLiteral("در حال دریافت اطلاعات…");
inline const QString sending = QStringLiteral("در حال ارسال اطلاعات…");
inline const QString notAvailableYet = QStringLiteral("این بخش هنوز در دسترس نیست.");
inline const QString copied = QStringLiteral("کپی شد.");
// Form messages of the money records.
inline const QString chooseAccount = QStringLiteral("حساب را انتخاب کنید.");
// After a field's label: the message of a choice left empty ("وام را انتخاب کنید.").
inline const QString chooseSuffix = QStringLiteral(" را انتخاب کنید.");
inline const QString enterAmount = QStringLiteral("مبلغ را وارد کنید.");
inline const QString unreadableAmountOrDate = QStringLiteral("مبلغ یا تاریخ وارد شده نامعتبر است.");
inline const QString staleData = QStringLiteral(
    "اطلاعاتی که مشاهده می‌کنید ممکن است به‌روز نباشد.");
// Shown for a failure that is not an ApiException (the failure itself goes to the crash reporter).
inline const QString unexpectedError = QStringLiteral(
    "خطای غیرمنتظره‌ای رخ داد؛ لطفا دوباره تلاش کنید.");

} // namespace pelvora::kit_texts
