#pragma once

#include <QString>
#include <QtGlobal>

namespace pelvora {

// The ASCII digit that a character stands for ("0".."9", Persian U+06F0..U+06F9, Arabic-Indic
// U+0660..U+0669), or the empty text.
QString latinDigitOf(char32_t ch);
QString latinDigitOf(QChar ch);
// The ASCII value 0..9 of such a digit, or -1.
int digitValueOf(char32_t ch);

// The text's digits only, as ASCII digits; everything else is dropped (walked by code point).
QString toLatinDigits(const QString& text);

// Every Persian or Arabic-Indic digit mapped to ASCII; every other character kept.
QString mapDigitsToLatin(const QString& text);

// A typed number made readable: bidi marks (U+200E, U+200F, U+061C) removed, U+2212 -> '-', Persian and
// Arabic-Indic digits -> ASCII, group separators ('٬', ',') removed. Other characters stay.
QString normalizeTypedNumber(const QString& text);

// A blank after every four characters, trimmed (card numbers).
QString groupInFours(const QString& text);

// A stored mobile number (98 first) in its local form: the first "98" of its decimal text replaced by "0".
QString localPhoneText(qint64 number);

// Every ASCII digit 0..9 replaced by the Persian digit of the same value (U+06F0..U+06F9); every other code
// point kept (texts that leave the program as characters: the member report copied or sent by SMS).
QString toPersianDigits(const QString& text);

// True when nothing of the text shows: empty, or only white space and invisible format marks (U+200C, U+200E,
// U+200F, U+061C, the bidi controls, U+FEFF, ...). Required texts treat such a text as empty.
bool isVisiblyEmpty(const QString& text);

// The text without explicit bidi embeddings, overrides and isolates (U+202A..U+202E, U+2066..U+2069), which
// could reorder what follows them.
QString withoutBidiControls(const QString& text);
// True when the text holds one of those controls.
bool hasBidiControls(const QString& text);

// Text from elsewhere (the server) as a label shows it: without bidi controls, isolated (U+2068 ... U+2069)
// so that it neither reorders nor takes its direction from the text around it.
QString isolatedText(const QString& text);

// The text with every U+200C removed (for comparing server texts with constants).
QString withoutZwnj(const QString& text);

// A text as names and searches are matched: white space, U+200C and the invisible direction marks (U+200E,
// U+200F, U+061C) left out, Arabic yeh and kaf (U+064A, U+0643) as the Persian letters (U+06CC, U+06A9).
// "نیک نام", "نیک‌نام" and "نیکنام" are one; letters keep their case.
QString matchableText(const QString& text);
// Whether `text` holds `typed` as a part once both are matchableText; a search of nothing but blanks holds
// nothing to look for and is held by every text.
bool holdsTyped(const QString& text, const QString& typed);

} // namespace pelvora
