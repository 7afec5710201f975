#pragma once

#include "core/l10n/persian_text.h"

#include <QString>

#include <algorithm>

namespace pelvora {

// A text as a row paints it on its own line: without bidi controls, and isolated (isolatedText) when it
// holds a letter of a strong direction, so that a name takes its own direction and nothing in it reorders
// the line. A text of digits and signs alone (a date with its time, a count) has no direction of its own
// and keeps the row's.
inline QString rowLineText(const QString& text) {
    const QString plain = withoutBidiControls(text);
    const bool directed = std::any_of(plain.begin(), plain.end(), [](QChar ch) {
        const QChar::Direction d = ch.direction();
        return d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL;
    });
    return directed ? isolatedText(plain) : plain;
}

} // namespace pelvora
