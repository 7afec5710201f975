#pragma once

#include "model/loans/loan_words.h"

#include <QString>

// The texts of the list framework.
namespace pelvora::list_texts {

inline const QString nothingFound = QStringLiteral("موردی یافت نشد.");
inline const QString itemsSuffix = QStringLiteral(" مورد");
inline const QString search = QStringLiteral("جست‌وجو");
inline const QString menu = QStringLiteral("منو"); // the drawer button's name
inline const QString add =
    QStringLiteral("افزودن"); // the add button's name, for screen readers and its tool tip
inline const QString sort = QStringLiteral("مرتب‌سازی");
inline const QString exportMenu = QStringLiteral("خروجی");
inline const QString print = QStringLiteral("چاپ");
inline const QString excel = QStringLiteral("اکسل");
inline const QString total = QStringLiteral("جمع");
inline const QString count = QStringLiteral("تعداد");
inline const QString errorValue = QStringLiteral("---");
inline const QString unread = QStringLiteral("خوانده‌نشده");
// The loan types, as the server writes them.
inline const QString normal = loanwords::ordinary;
inline const QString emergency = loanwords::emergency;
// A list whose pages do not move on (a repeated cursor, only rows already shown).
inline const QString pagesDoNotMove = QStringLiteral(
    "فهرست از سرور درست نرسید؛ صفحه‌های آن تکراری است. "
    "لطفا دوباره تلاش کنید.");

} // namespace pelvora::list_texts
