#pragma once

#include "core/l10n/text_edit_value.h"

#include <QString>

#include <optional>

namespace pelvora {

// Where an edit put text in: from `start`, `removed` characters of the previous text gave way to `inserted`.
struct TextInsertion {
    int start = 0;
    int removed = 0;
    QString inserted;
};

// The insertion that turns previous into next: the previous selection (or the caret) replaced, as typing,
// pasting and dropping do; for any other edit, what stands between the texts' common beginning and end.
TextInsertion insertionOf(const TextEditValue& previous, const TextEditValue& next);

// next with its inserted text replaced by `text`, the selection moved with the text after it.
TextEditValue withInserted(const TextEditValue& next, const TextInsertion& at, const QString& text);

// How a number field reads what the user puts into it (typed or pasted).
//   quantity: an amount or a count. Digits of the three sets; blanks and invisible marks are ignored; a
//     group separator ('٬', ',', '،') stands only between groups of three digits, and so do decimal marks
//     ('.', '/', '٫') when two or more of one kind group the number ("12.345.678"); otherwise a decimal
//     mark is a fraction, taken only where `fraction` allows it. A sign, an exponent and any other
//     character are refused.
//   digitString: a code or a phone number. Digits are kept, separators of every kind ('-', '.', '/', ',',
//     blanks, brackets) dropped; a sign before the first digit is refused ("+" taken when `leadingPlus`),
//     letters are refused.
struct TypedNumberRules {
    enum class Kind { quantity, digitString };
    Kind kind = Kind::quantity;
    bool fraction = false;    // one decimal mark may stand (the digits after it are the formatter's)
    bool leadingPlus = false; // "+" before the digits is taken (an international mobile number)
    QString unit;             // the unit word the field shows after its number: taken and dropped
    QString foreignUnit;      // the other unit word: refused
    QString fractionRefusal;  // the message for a decimal mark where no fraction is allowed
};

// The inserted text read by the rules: refused with its message, or the text to format (its digits, and a
// '.' for a fraction mark; what only groups taken out). `afterDigits`: the text before the insertion holds a
// digit (a '-' there separates, it is no sign).
struct TypedNumberReading {
    std::optional<QString> refusal;
    QString text;
};
TypedNumberReading readTypedNumber(const QString& inserted, const TypedNumberRules& rules, bool afterDigits);

// The messages of a refused number; each says what the field cannot take.
namespace typed_number_texts {
inline const QString onlyDigits = QStringLiteral("فقط رقم وارد کنید.");
inline const QString sign = QStringLiteral("عدد را بدون علامت مثبت یا منفی وارد کنید.");
inline const QString exponent = QStringLiteral("عدد را بدون نماد توان (e) وارد کنید.");
inline const QString grouping =
    QStringLiteral("جداکننده\u200cی هزارگان فقط میان گروه\u200cهای سه\u200cرقمی می\u200cآید.");
inline const QString secondMark = QStringLiteral("عدد بیش از یک ممیز ندارد.");
inline const QString rialFraction = QStringLiteral("مبلغ به ریال اعشار ندارد.");
inline const QString tomanFraction = QStringLiteral("مبلغ به تومان حداکثر یک رقم اعشار دارد.");
inline const QString wholeNumber = QStringLiteral("عدد اعشاری پذیرفته نمی\u200cشود.");
inline const QString tooLarge = QStringLiteral("عدد بیش از حد بزرگ است.");
inline const QString foreignMobile = QStringLiteral("فقط تلفن همراه ایران پذیرفته می\u200cشود.");
} // namespace typed_number_texts

// "مبلغ را به ریال وارد کنید." for a unit word.
QString wrongUnitRefusal(const QString& unit);
// "مبلغ از حداکثر ۹۹٬۹۹۹٬۹۹۹٬۹۹۹ ریال بیشتر است." for the largest amount as its field shows it.
QString amountAboveMaximumRefusal(const QString& shownMaximum);
// "عدد از حداکثر 120 بیشتر است."
QString numberAboveMaximumRefusal(qint64 maximum);
// "حداکثر 11 رقم"
QString tooManyDigitsRefusal(int maxDigits);
// "حداکثر 40 کاراکتر"
QString tooManyCharactersRefusal(int maxLength);

} // namespace pelvora
