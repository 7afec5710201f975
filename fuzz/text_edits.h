#pragma once

// An edit of a text field made from fuzz input, for the input formatters.

#include "core/l10n/text_edit_value.h"

#include <QString>

#include <cstddef>
#include <cstdint>

namespace pelvora::fuzz {

struct FuzzEdit {
    uint8_t flags = 0; // for the target's choices
    TextEditValue previous;
    TextEditValue next;
};

// Bytes 0..2: flags and the two carets (as offsets that may fall outside the text, 255 for none); the rest a
// text (as textOf reads it) whose first line break separates the previous text from the next.
inline FuzzEdit fuzzEditOf(const uint8_t* data, size_t size) {
    FuzzEdit edit;
    if (size < 3)
        return edit;
    edit.flags = data[0];
    const QString text = textOf(data + 3, size - 3);
    const qsizetype split = text.indexOf(QLatin1Char('\n'));
    edit.previous.text = split < 0 ? QString() : text.left(split);
    edit.next.text = split < 0 ? text : text.mid(split + 1);
    auto caret = [](uint8_t b) { return b == 255 ? -1 : int(b); };
    edit.previous.selection = TextSelection::collapsed(caret(data[1]));
    edit.next.selection = {caret(data[2]), caret(data[1]), TextSelection::Affinity::downstream};
    return edit;
}

inline bool selectionInside(const TextEditValue& value) {
    const auto length = value.text.size();
    const auto& s = value.selection;
    return (s.base == -1 && s.extent == -1) ||
           (s.base >= 0 && s.extent >= 0 && s.base <= length && s.extent <= length);
}

} // namespace pelvora::fuzz
