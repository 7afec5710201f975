#pragma once

#include <QString>

#include <algorithm>
#include <optional>

namespace pelvora {

// The selection of a text field: base is where it was started, extent where it ends (extent may lie before
// base). -1 for both means no selection.
struct TextSelection {
    enum class Affinity { downstream, upstream };
    int base = -1;
    int extent = -1;
    Affinity affinity = Affinity::downstream;

    static TextSelection collapsed(int offset) { return {offset, offset, Affinity::downstream}; }
    int start() const { return std::min(base, extent); }
    int end() const { return std::max(base, extent); }
    bool isValid() const { return base >= 0 && extent >= 0; }
    friend bool operator==(const TextSelection&, const TextSelection&) = default;
};

// The range of text still being composed by an input method; -1 for both means none.
struct TextRange {
    int start = -1;
    int end = -1;
    bool isValid() const { return start >= 0 && end >= 0; }
    friend bool operator==(const TextRange&, const TextRange&) = default;
};

// A text field's text with its selection and composing range, as input formatters see it.
struct TextEditValue {
    QString text;
    TextSelection selection;
    TextRange composing;

    static TextEditValue empty() { return {}; }
    static TextEditValue withCaret(const QString& text, int caret) {
        return {text, TextSelection::collapsed(caret), TextRange{}};
    }
    friend bool operator==(const TextEditValue&, const TextEditValue&) = default;
};

// What a formatter makes of an edit before it formats it: refused with its reason (the field keeps its
// previous value and shows the reason), or the edit to format.
struct TextEditReading {
    std::optional<QString> refusal;
    TextEditValue edit;
};

// Turns each edit of a field into the value the field shows.
class TextInputFormatter {
public:
    virtual ~TextInputFormatter() = default;
    // Whether the edit holds a value the field can take; by default every edit is taken as it is.
    virtual TextEditReading readEdit(const TextEditValue& previous, const TextEditValue& next) const {
        (void)previous;
        return {std::nullopt, next};
    }
    virtual TextEditValue formatEdit(const TextEditValue& previous, const TextEditValue& next) const = 0;
};

} // namespace pelvora
