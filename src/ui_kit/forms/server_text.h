#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace pelvora {

// Text from the server as labels and fields show it: a label shows it isolated and without bidi controls
// (isolatedText), a field without bidi controls (withoutBidiControls), so that an override in a name can
// neither reverse what follows it nor what stands around it.
void setServerText(QLabel* label, const QString& text);
void setServerText(QLineEdit* field, const QString& text);
void setServerText(QPlainTextEdit* field, const QString& text);

} // namespace pelvora
