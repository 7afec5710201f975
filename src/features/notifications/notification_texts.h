/*
 * Holds the Persian wording of the notification screens as constants, so that the rules which
 * produce a text and the views which show it use the same string. They are inline variables, one
 * object each for the whole program however many files include them. Some serve as more than
 * wording: the details view recognises its lines by their labels.
 */
#pragma once

#include "ui_kit/feedback/kit_texts.h"

#include <QString>

namespace pelvora::notification_texts {

// clang-format off
inline const QString listTitle = QStringLiteral("اطلاعیه‌های صندوق");
inline const QString important = QStringLiteral("مهم");
inline const QString titleHeading = QStringLiteral("عنوان");
inline const QString textHeading = QStringLiteral("متن");
inline const QString createdHeading = QStringLiteral("تاریخ ثبت");
inline const QString recipientsEntry = QStringLiteral("لیست دریافت‌کنندگان");
inline const QString deleteTitle = QStringLiteral("حذف اطلاعیه");
inline const QString deleteForAll = QStringLiteral("اطلاعیه برای تمام دریافت‌کنندگان حذف خواهد شد. آیا اطمینان دارید؟");
inline const QString deleteForMe = QStringLiteral("آیا برای حذف این اطلاعیه اطمینان دارید؟");
// Asked in the recipients dialog before one recipient's copy is deleted; deleteForAll speaks of
// every recipient.
inline const QString deleteForRecipient = QStringLiteral("اطلاعیه برای دریافت‌کننده حذف خواهد شد. آیا اطمینان دارید؟");
inline const QString searchTitle = QStringLiteral("جست‌وجوی اطلاعیه‌های صندوق");
inline const QString createdFrom = QStringLiteral("تاریخ ثبت از");
inline const QString createdTo = QStringLiteral("تاریخ ثبت تا");
inline const QString clear = QStringLiteral("پاک‌کردن");
inline const QString newTitle = QStringLiteral("ثبت اطلاعیه");
inline const QString editTitle = QStringLiteral("ویرایش اطلاعیه");
inline const QString viewTitle = QStringLiteral("جزییات اطلاعیه");
inline const QString recipientField = QStringLiteral("دریافت‌کننده");
inline const QString titleRequired = QStringLiteral("عنوان را وارد کنید.");
inline const QString textRequired = QStringLiteral("متن را وارد کنید.");
inline const QString recipientsTitle = QStringLiteral("دریافت‌کنندگان");
inline const QString addRecipient = QStringLiteral("افزودن دریافت‌کننده");
// Joined at run time from kit_texts::remove, which must be initialised first, so the include above
// has to stay. Two blanks pad each side.
inline const QString removeSpaced = QStringLiteral("  ") + kit_texts::remove + QStringLiteral("  ");
// Takes the place of removeSpaced on the button of an entry that is already deleted.
inline const QString removed = QStringLiteral("حذف‌شده");
// This label and readLabel are compared by the details view to pick a line's icon and colour, so
// both must differ from each other and from deletedLabel.
inline const QString created = QStringLiteral("ایجـــاد:");
inline const QString readLabel = QStringLiteral("خواندن:");
inline const QString deletedLabel = QStringLiteral("حـــذف:");
inline const QString byRecipient = QStringLiteral("توسط دریافت‌کننده");
inline const QString inboxTitle = QStringLiteral("اطلاعیه‌های سامانه");
inline const QString noContent = QStringLiteral("متن این اطلاعیه در دسترس نیست.");
// Stands in for a missing name record; a record with blank names gives an empty text instead.
inline const QString unknownUser = QStringLiteral("نامشخص");
// clang-format on

// The family of a notification's title and text in the content view and the inbox.
inline const QString contentFamily = QStringLiteral("Vazirmatn");

} // namespace pelvora::notification_texts
