#pragma once

#include <QFont>
#include <QString>

namespace pelvora {

// The monospace face of the account numbers on the fund account cards, asked for by the family "NotCourier":
// the embedded DejaVu Sans Mono (regular and bold), registered on first use with "NotCourier" as its
// substitute name.
inline const QString accountNumberFontFamily = QStringLiteral("NotCourier");
// The face at the pixel size (registering it first).
QFont accountNumberFont(int pixelSize, bool bold = false);

} // namespace pelvora
