/*
 * Checks how an edit of a number field is understood: first what was inserted and where, then what
 * the toman field makes of a digit typed near its decimal mark. An edit goes through readEdit
 * first, which either refuses it with a message or hands on an edit; only that edit is given to
 * formatEdit. Both tables describe the field before the edit, and the toman rows build the text
 * after it themselves.
 */
#include "core/l10n/money.h"
#include "core/l10n/money_input.h"
#include "core/l10n/typed_number_rules.h"

#include <QtTest>

using namespace pelvora;

class TestTypedNumberRules : public QObject {
    Q_OBJECT

private slots:
    // What an edit put in: the previous selection replaced, or (a deletion, no selection known) what lies
    // between the common beginning and end.
    void insertion_data() {
        QTest::addColumn<QString>("before");
        // Base and extent are the two ends of the previous selection; base may be the larger, and
        // -1 for both means no selection is known.
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("extent");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("typed at the caret") << "1234" << 2 << 2 << "12x34" << 2 << 0 << "x";
        // Comparing texts alone would find the common beginning "11" and report start 2; the known
        // caret gives the true place, 1.
        QTest::newRow("typed beside a like character") << "1134" << 1 << 1 << "11134" << 1 << 0 << "1";
        // Ends 4 and 1 cover "bcd", so the start is the smaller end and three characters are
        // removed.
        QTest::newRow("pasted over a reversed selection") << "abcdef" << 4 << 1 << "aXYef" << 1 << 3 << "XY";
        // The empty selection at 2 cannot explain a shorter text. The common beginning "1" and end
        // "34" leave the "2" as removed.
        QTest::newRow("backspace") << "1234" << 2 << 2 << "134" << 1 << 1 << "";
        QTest::newRow("no selection known") << "1234" << -1 << -1 << "12534" << 2 << 0 << "5";
    }
    void insertion() {
        QFETCH(QString, before);
        QFETCH(int, base);
        QFETCH(int, extent);
        QFETCH(QString, after);
        const TextEditValue previous{before, TextSelection{base, extent}, {}};
        // The new caret is put at 0 in all rows, so the expected values rest on the two texts and
        // the old selection.
        const TextInsertion at = insertionOf(previous, TextEditValue::withCaret(after, 0));
        // QTEST compares with the named column directly, which is why these three are not fetched
        // above.
        QTEST(at.start, "start");
        QTEST(at.removed, "removed");
        QTEST(at.inserted, "inserted");
    }

    // The toman field's one decimal place: a digit typed right after it takes its place (the caret there
    // after the mark's placeholder zero); any other second place is refused.
    void tomanPlace_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // empty: refused
        const QString toman = QStringLiteral(" تومان");
        // Caret 4 is just behind the zero, so the raw text holds ۰ and 5 after the mark, and the 5
        // must replace the zero.
        QTest::newRow("after the placeholder zero")
            << QStringLiteral("۱۲٫۰") + toman << 4 << "5" << QStringLiteral("۱۲٫۵") + toman;
        QTest::newRow("after the place")
            << QStringLiteral("۱۲٫۵") + toman << 4 << "7" << QStringLiteral("۱۲٫۷") + toman;
        // Caret 3 is between the mark and the ۵; the 7 would make a second place in front of it,
        // so nothing is replaced.
        QTest::newRow("before the place") << QStringLiteral("۱۲٫۵") + toman << 3 << "7" << QString();
        QTest::newRow("two digits after it") << QStringLiteral("۱۲٫۵") + toman << 4 << "77" << QString();
        // The new mark would leave ۵۲۳ behind it, three places instead of one.
        QTest::newRow("a mark into the integer part")
            << QStringLiteral("۱۲۳") + toman << 1 << ".5" << QString();
    }
    void tomanPlace() {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const MoneyInputFormatter formatter = createMoneyInputFormatter(Currency::toman);
        QString text = before;
        text.insert(caret, typed);
        const TextEditValue previous = TextEditValue::withCaret(before, caret);
        // The caret moves behind the typed text, as it would in a real field.
        const TextEditValue next = TextEditValue::withCaret(text, caret + int(typed.size()));
        const TextEditReading reading = formatter.readEdit(previous, next);
        if (shown.isEmpty()) {
            // A refused edit ends the row here, so formatEdit is not run on it.
            QCOMPARE(reading.refusal, std::optional<QString>(typed_number_texts::tomanFraction));
            return;
        }
        QCOMPARE(reading.refusal, std::nullopt);
        // The edit from the reading is formatted, not the raw next value, since that one still
        // holds both decimal digits.
        QCOMPARE(formatter.formatEdit(previous, reading.edit).text, shown);
    }
};

PELVORA_GUILESS_TEST(TestTypedNumberRules)
#include "tst_typed_number_rules.moc"
