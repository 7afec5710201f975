#include "core/base/json_kit.h"

#include <QtTest>

using namespace pelvora;

namespace {
QByteArray nested(int depth, char open = '[', char close = ']') {
    return QByteArray(depth, open) + QByteArray(depth, close);
}
QByteArray nestedObjects(int depth) {
    QByteArray out;
    for (int i = 0; i < depth; ++i)
        out += R"({"a":)";
    out += "1";
    out += QByteArray(depth, '}');
    return out;
}
} // namespace

class TestJsonKit : public QObject {
    Q_OBJECT
private slots:
    void depthLimit_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("flat") << QByteArray(R"({"a":[1,2,{"b":null}]})") << true;
        QTest::newRow("arrays at the limit") << nested(kMaxJsonDepth) << true;
        QTest::newRow("arrays past the limit") << nested(kMaxJsonDepth + 1) << false;
        QTest::newRow("objects at the limit") << nestedObjects(kMaxJsonDepth) << true;
        QTest::newRow("objects past the limit") << nestedObjects(kMaxJsonDepth + 1) << false;
        QTest::newRow("100,000 arrays") << nested(100000) << false;
        QTest::newRow("100,000 open arrays") << QByteArray(100000, '[') << false;
        QTest::newRow("brackets inside a text") << "[\"" + QByteArray(100000, '[') + "\"]" << true;
        QTest::newRow("malformed") << QByteArray(R"({"a":)") << false;
        QTest::newRow("not JSON") << QByteArray("<html></html>") << false;
        QTest::newRow("bad UTF-8 in a text") << QByteArray("[\"\xff\"]") << false;
    }
    void depthLimit() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QCOMPARE(isJsonDocument(bytes), accepted);
        if (accepted) {
            const Json value = parseJson(bytes);
            QCOMPARE(toJsonBytes(value), toJsonBytes(Json::parse(bytes.begin(), bytes.end())));
        } else {
            QVERIFY_THROWS_EXCEPTION(ParseError, parseJson(bytes));
        }
    }

    // The integer readers refuse what their type cannot hold instead of wrapping it.
    void integerRange_data() {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<bool>("int64");
        QTest::addColumn<bool>("int32");
        QTest::newRow("zero") << QByteArray("0") << true << true;
        QTest::newRow("int64 max") << QByteArray("9223372036854775807") << true << false;
        QTest::newRow("int64 max + 1") << QByteArray("9223372036854775808") << false << false;
        QTest::newRow("uint64 max") << QByteArray("18446744073709551615") << false << false;
        QTest::newRow("past uint64") << QByteArray("18446744073709551616") << false << false;
        QTest::newRow("int64 min") << QByteArray("-9223372036854775808") << true << false;
        QTest::newRow("int64 min - 1") << QByteArray("-9223372036854775809") << false << false;
        QTest::newRow("int32 max") << QByteArray("2147483647") << true << true;
        QTest::newRow("int32 max + 1") << QByteArray("2147483648") << true << false;
        QTest::newRow("int32 min") << QByteArray("-2147483648") << true << true;
        QTest::newRow("int32 min - 1") << QByteArray("-2147483649") << true << false;
        QTest::newRow("fraction") << QByteArray("1.5") << false << false;
    }
    void integerRange() {
        QFETCH(QByteArray, number);
        QFETCH(bool, int64);
        QFETCH(bool, int32);
        const Json object = parseJson("{\"id\":" + number + "}");
        if (int64)
            QCOMPARE(QByteArray::number(required<qint64>(object, "id")), number);
        else
            QVERIFY_THROWS_EXCEPTION(ParseError, required<qint64>(object, "id"));
        if (int32)
            QCOMPARE(QByteArray::number(required<int>(object, "id")), number);
        else
            QVERIFY_THROWS_EXCEPTION(ParseError, optional<int>(object, "id"));
    }

    void valuesByReference() {
        const Json object = parseJson(R"({"a":{"b":[1]},"n":null})");
        QCOMPARE(optionalValue(object, "a"), &object.at("a"));
        QVERIFY(!optionalValue(object, "n"));
        QVERIFY(!optionalValue(object, "missing"));
        QCOMPARE(&requiredValue(object, "a"), &object.at("a"));
        QVERIFY_THROWS_EXCEPTION(ParseError, requiredValue(object, "n"));
        QVERIFY_THROWS_EXCEPTION(ParseError, optionalValue(Json::array(), "a"));
    }
};

PELVORA_GUILESS_TEST(TestJsonKit)
#include "tst_json_kit.moc"
