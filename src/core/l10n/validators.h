#pragma once

#include "core/l10n/format_error.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <type_traits>

namespace pelvora {

// Validators: absent when the text is accepted, else the Persian message shown under the field.
std::optional<QString> validateMobile(const std::optional<QString>& text, bool optional = false);
std::optional<QString> validateLoginCode(const std::optional<QString>& text);
std::optional<QString> validateEmail(const std::optional<QString>& text, bool optional = false);
// A required title: "عنوان را وارد کنید." when nothing visible is typed.
std::optional<QString> validateTitleRequired(const QString& text);

// A typed text (a name, a code) holding an explicit bidi embedding, override or isolate (U+202A..U+202E,
// U+2066..U+2069), which would show it in another order than typed: the message; else absent.
std::optional<QString> validateNoBidiControls(const QString& text);

// Readers of form-field texts.
QString fieldTrimmedText(const QString& text);
std::optional<QString> fieldTextOrNull(const QString& text);
// A decimal integer (optional sign; ASCII, Persian or Arabic-Indic digits). FormatError when empty or not a
// number.
qint64 fieldInt(const QString& text);
std::optional<qint64> fieldIntOrNull(const QString& text);
// "09xxxxxxxxx" or "9xxxxxxxxx" in the stored form 98 followed by the ten digits. FormatError like fieldInt.
qint64 fieldMobileNumber(const QString& text);

// Negative, zero or positive in Persian alphabetical order (by UTF-16 code unit, Persian letters in their
// places; the Arabic forms of kaf and yeh with the Persian ones; the zero-width non-joiner ignored).
int comparePersianText(const QString& a, const QString& b);

// The contains-pattern of a server text filter: "%", the text with '\', '%' and '_' escaped by a backslash,
// "%".
std::optional<QString> toLikePattern(const std::optional<QString>& text);

// Titles joined with " و ".
QString joinWithAnd(const QStringList& titles);

// The titles of references (a member or method `title`) joined with " و ".
template <class Range>
requires(!std::is_convertible_v<Range, QStringList>) QString joinWithAnd(const Range& refs) {
    QStringList titles;
    for (const auto& ref : refs) {
        if constexpr (requires { ref.title(); })
            titles.append(ref.title());
        else
            titles.append(ref.title);
    }
    return joinWithAnd(titles);
}

} // namespace pelvora
