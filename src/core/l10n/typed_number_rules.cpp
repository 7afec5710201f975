/*
 * Reduces what a user types or pastes into a number field to bare digits, or to a message saying
 * why it cannot be taken. insertionOf isolates the piece an edit put in, readTypedNumber drops or
 * refuses its characters under the field's rules, and withInserted puts a cleaned text in place of
 * that piece and shifts the selection. A quantity is split into tokens first, because grouping and
 * fraction marks can be told apart only once their neighbours are known; a digit string is read in
 * one pass. Nothing is kept between calls.
 */
#include "core/l10n/typed_number_rules.h"

#include "core/l10n/persian_text.h"

#include <QList>
#include <QStringView>

#include <algorithm>

namespace pelvora {

namespace {

bool isGroupSeparatorChar(char32_t ch) {
    return ch == 0x066C || ch == U',' || ch == 0x060C;
}

bool isTypedDecimalMark(char32_t ch) {
    return ch == U'.' || ch == U'/' || ch == 0x066B;
}

// Besides the ASCII signs these are the minus U+2212, the hyphens and dashes U+2010..U+2015 and
// the small and full-width forms, so a number pasted from formatted text meets the same rule as a
// typed one.
bool isSignChar(char32_t ch) {
    return ch == U'-' || ch == U'+' || ch == 0x2212 || (ch >= 0x2010 && ch <= 0x2015) || ch == 0xFE63 ||
           ch == 0xFF0B || ch == 0xFF0D;
}

// Other_Format takes in invisible marks such as U+200C and the direction marks, which can come
// along with pasted Persian text.
bool isIgnorableInNumber(char32_t ch) {
    return QChar::isSpace(ch) || QChar::category(ch) == QChar::Other_Format;
}

bool isBracketOrLine(char32_t ch) {
    return ch == U'(' || ch == U')' || ch == U'_';
}

// `digits` stays empty in a group or mark token, so its size can be asked of any token and is 0
// there.
struct NumberToken {
    enum class Kind { digits, group, mark };
    Kind kind;
    char32_t ch = 0;
    QString digits;
};

TypedNumberReading refusedNumber(const QString& message) {
    return {message, QString()};
}

// digitSeen starts from afterDigits because the piece may continue a number already in the field:
// "-345" put in after "0912" gives "345", while in an empty field it is refused. Digits leave in
// the script they were typed in.
TypedNumberReading readDigitString(const QString& text, const TypedNumberRules& rules, bool afterDigits) {
    QString out;
    bool digitSeen = afterDigits;
    for (const char32_t ch : QStringView(text).toUcs4()) {
        if (digitValueOf(ch) >= 0) {
            out.append(QChar::fromUcs4(ch));
            digitSeen = true;
        } else if (isSignChar(ch)) {
            if (ch == U'+' && rules.leadingPlus && !digitSeen)
                continue;
            // A plus not skipped above is refused wherever it stands, a dash only before the first
            // digit: "0912-345" gives "0912345".
            if (!digitSeen || ch == U'+')
                return refusedNumber(typed_number_texts::sign);
            // A dash between digits separates them.
        } else if (!isIgnorableInNumber(ch) && !isGroupSeparatorChar(ch) && !isTypedDecimalMark(ch) &&
                   !isBracketOrLine(ch)) {
            return refusedNumber(typed_number_texts::onlyDigits);
        }
    }
    return {std::nullopt, out};
}

// Two or more decimal marks of one kind, each before a group of three digits, with no group separator
// beside them: they group the number.
bool marksOnlyGroup(const QList<NumberToken>& tokens, const QList<int>& marks, bool hasGroups) {
    if (marks.size() < 2 || hasGroups)
        return false;
    for (const int i : marks) {
        if (tokens[i].ch != tokens[marks.first()].ch)
            return false;
        if (i + 1 >= tokens.size() || tokens[i + 1].kind != NumberToken::Kind::digits ||
            tokens[i + 1].digits.size() != 3)
            return false;
    }
    // A first group of more than three digits shows that the marks do not group: "12.345.678"
    // passes, "1234.567.890" does not.
    const int first = marks.first();
    return !(first == 1 && tokens[0].digits.size() > 3);
}

TypedNumberReading readQuantity(const QString& text, const TypedNumberRules& rules) {
    QList<NumberToken> tokens;
    for (const char32_t ch : QStringView(text).toUcs4()) {
        if (digitValueOf(ch) >= 0) {
            // A skipped blank adds no token, so "12 345" goes on as one run of five digits.
            if (tokens.isEmpty() || tokens.last().kind != NumberToken::Kind::digits)
                tokens.append({NumberToken::Kind::digits, 0, QString()});
            tokens.last().digits.append(QChar::fromUcs4(ch));
        } else if (isIgnorableInNumber(ch)) {
            continue;
        } else if (isGroupSeparatorChar(ch)) {
            tokens.append({NumberToken::Kind::group, ch, QString()});
        } else if (isTypedDecimalMark(ch)) {
            tokens.append({NumberToken::Kind::mark, ch, QString()});
        } else if (isSignChar(ch)) {
            return refusedNumber(typed_number_texts::sign);
        } else if ((ch == U'e' || ch == U'E') && !tokens.isEmpty()) {
            // An e counts as an exponent only after some token; "e5" gets the digits-only message
            // below.
            return refusedNumber(typed_number_texts::exponent);
        } else {
            return refusedNumber(typed_number_texts::onlyDigits);
        }
    }

    QList<int> marks;
    QList<int> groups;
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == NumberToken::Kind::mark)
            marks.append(i);
        else if (tokens[i].kind == NumberToken::Kind::group)
            groups.append(i);
    }
    const bool marksGroup = marksOnlyGroup(tokens, marks, !groups.isEmpty());
    // A single mark is a fraction even before three digits: "12.345" is not read as 12345.
    const int fractionMark = marks.isEmpty() || marksGroup ? -1 : marks.first();
    // A group separator stands between groups of three digits, never in a fraction; one put in last alone
    // (typed before the digits that follow it) is dropped.
    for (const int i : groups) {
        const bool last = i + 1 == tokens.size();
        const bool threeAfter =
            !last && tokens[i + 1].kind == NumberToken::Kind::digits && tokens[i + 1].digits.size() == 3;
        // Refuses "1234,567", and "1234," too, although its separator comes last.
        const bool longFirst = i == 1 && tokens[0].digits.size() > 3;
        if ((!last && !threeAfter) || longFirst || (fractionMark >= 0 && i > fractionMark))
            return refusedNumber(typed_number_texts::grouping);
    }
    // The field's ban on fractions is tested before the count of marks, so "1.5.2" in a
    // whole-number field gets the message about fractions. Where they are allowed, "1.5" and the
    // unfinished "1." pass and "1.25" is refused.
    if (fractionMark >= 0) {
        if (!rules.fraction)
            return refusedNumber(rules.fractionRefusal.isEmpty() ? typed_number_texts::wholeNumber
                                                                 : rules.fractionRefusal);
        if (marks.size() > 1)
            return refusedNumber(typed_number_texts::secondMark);
        if (fractionMark + 1 < tokens.size() && tokens[fractionMark + 1].digits.size() > 1)
            return refusedNumber(typed_number_texts::tomanFraction);
    }

    // "1,234.5" comes out as "1234.5" and "12.345.678" as "12345678".
    QString out;
    for (int i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == NumberToken::Kind::digits)
            out.append(tokens[i].digits);
        else if (i == fractionMark)
            out.append(QLatin1Char('.'));
    }
    return {std::nullopt, out};
}

} // namespace

// The selection is tried first because comparing the texts cannot place a repeated character: a 1
// typed in front of "11" would be found at offset 2 instead of 0.
TextInsertion insertionOf(const TextEditValue& previous, const TextEditValue& next) {
    const QString& before = previous.text;
    const QString& after = next.text;
    const int beforeSize = int(before.size());
    const int afterSize = int(after.size());
    if (previous.selection.isValid()) {
        const int start = std::clamp(previous.selection.start(), 0, beforeSize);
        const int end = std::clamp(previous.selection.end(), start, beforeSize);
        const int tail = beforeSize - end;
        // The length test stops the unchanged head and tail from overlapping in the new text.
        // Replacing 1..3 of "1234" by "5" gives "154", read as start 1, removed 2, inserted "5".
        if (afterSize >= start + tail && QStringView(after).left(start) == QStringView(before).left(start) &&
            QStringView(after).right(tail) == QStringView(before).right(tail)) {
            const QString inserted = after.mid(start, afterSize - start - tail);
            if (!inserted.isEmpty() || end > start)
                return {start, end - start, inserted};
        }
    }
    // Deletions beside a caret end up here: "123" to "12" with the caret at 3 gives start 2,
    // removed 1 and nothing inserted. The tail stops where the common head ends, so no character
    // counts twice.
    int start = 0;
    while (start < beforeSize && start < afterSize && before[start] == after[start])
        ++start;
    int tail = 0;
    while (tail < beforeSize - start && tail < afterSize - start &&
           before[beforeSize - 1 - tail] == after[afterSize - 1 - tail])
        ++tail;
    return {start, beforeSize - start - tail, after.mid(start, afterSize - start - tail)};
}

// `at` must describe this same `next`, as its offsets index next.text. An unchanged text returns
// `next` whole, composing range included; otherwise the composing range is dropped.
TextEditValue withInserted(const TextEditValue& next, const TextInsertion& at, const QString& text) {
    if (text == at.inserted)
        return next;
    const int insertedEnd = at.start + int(at.inserted.size());
    const int delta = int(text.size()) - int(at.inserted.size());
    // When "2 3" in "12 34" becomes "23", a caret at 4 moves to 3. A position inside the piece is
    // held within the new text.
    const auto moved = [&](int position) {
        if (position <= at.start)
            return position;
        if (position >= insertedEnd)
            return position + delta;
        return at.start + std::min(position - at.start, int(text.size()));
    };
    TextEditValue out;
    out.text = next.text.left(at.start) + text + next.text.mid(insertedEnd);
    // A selection that is absent or reaches beyond the text leaves the result without one.
    if (next.selection.isValid() && next.selection.base <= next.text.size() &&
        next.selection.extent <= next.text.size()) {
        out.selection.base = moved(next.selection.base);
        out.selection.extent = moved(next.selection.extent);
        out.selection.affinity = next.selection.affinity;
    }
    return out;
}

// The units are dealt with before the characters, since their letters would otherwise be refused
// as non-digits: with ریال as the unit, "12 ریال" reads as "12".
TypedNumberReading readTypedNumber(const QString& inserted, const TypedNumberRules& rules, bool afterDigits) {
    QString text = inserted;
    if (!rules.foreignUnit.isEmpty() && text.contains(rules.foreignUnit))
        return refusedNumber(wrongUnitRefusal(rules.unit));
    if (!rules.unit.isEmpty())
        text.remove(rules.unit);
    if (rules.kind == TypedNumberRules::Kind::digitString)
        return readDigitString(text, rules, afterDigits);
    return readQuantity(text, rules);
}

QString wrongUnitRefusal(const QString& unit) {
    return QStringLiteral("مبلغ را به %1 وارد کنید.").arg(unit);
}

QString amountAboveMaximumRefusal(const QString& shownMaximum) {
    return QStringLiteral("مبلغ از حداکثر %1 بیشتر است.").arg(shownMaximum);
}

QString numberAboveMaximumRefusal(qint64 maximum) {
    return QStringLiteral("عدد از حداکثر %1 بیشتر است.").arg(maximum);
}

QString tooManyDigitsRefusal(int maxDigits) {
    return QStringLiteral("حداکثر %1 رقم").arg(maxDigits);
}

QString tooManyCharactersRefusal(int maxLength) {
    return QStringLiteral("حداکثر %1 کاراکتر").arg(maxLength);
}

} // namespace pelvora
