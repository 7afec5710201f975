/*
 * Looks up a dialog type's theme colour and its printable name; both tables must grow with the
 * enum.
 */
#include "ui_kit/dialogs/dialog_type.h"

#include "ui_kit/style/theme.h"

namespace pelvora {

QRgb dialogTypeColor(DialogType type) {
    using namespace theme::colors;
    switch (type) {
    case DialogType::none:
        return primary;
    case DialogType::info:
        return info;
    case DialogType::warning:
        return warning;
    case DialogType::danger:
        return error;
    case DialogType::success:
        return success;
    }
    return primary;
}

QString dialogTypeText(DialogType type) {
    // Indexed by the enum's value, so the order must match its declaration: danger is 3, giving
    // "DialogType.danger".
    static const char* names[] = {"none", "info", "warning", "danger", "success"};
    return QStringLiteral("DialogType.") + QString::fromLatin1(names[static_cast<int>(type)]);
}

} // namespace pelvora
