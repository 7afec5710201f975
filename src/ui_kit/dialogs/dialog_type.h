#pragma once

#include <QColor>
#include <QString>

namespace pelvora {

// The kind of a dialog; it chooses the title bar's colour.
enum class DialogType { none, info, warning, danger, success };

QRgb dialogTypeColor(DialogType type);
// "DialogType." and the value's name.
QString dialogTypeText(DialogType type);

} // namespace pelvora
