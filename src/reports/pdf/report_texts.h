/*
 * Holds the fixed texts of the reports as inline constants, so that all source files including
 * them share one QString object for each text.
 */
#pragma once

#include <QString>

namespace pelvora::reporttexts {

// Texts shared by the reports.
inline const QString program = QStringLiteral("نرم‌افزار پلورا ۲");
inline const QString printDate = QStringLiteral("تاریخ چاپ:");
inline const QString page = QStringLiteral("صفحه");
inline const QString rowNumber = QStringLiteral("ردیف");
inline const QString printPreview = QStringLiteral("پیش‌نمایش چاپ");
inline const QString productWord = QStringLiteral("pelvora");

} // namespace pelvora::reporttexts
