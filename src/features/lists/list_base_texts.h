#pragma once

#include <QString>

// The texts that every fund list uses: its row menu and its confirmation dialogs.
namespace pelvora::list_base_texts {

inline const QString edit = QStringLiteral("ویرایش");
inline const QString details = QStringLiteral("جزییات");
inline const QString remove = QStringLiteral("حذف");
inline const QString cancel = QStringLiteral("انصراف");

} // namespace pelvora::list_base_texts
