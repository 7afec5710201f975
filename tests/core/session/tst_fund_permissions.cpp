#include <QTest>

#include "core/session/fund_permissions.h"

using namespace pelvora;

class TestFundPermissions : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<bool>("all");
        QTest::addColumn<int>("members");
        QTest::addColumn<int>("deposits");
        QTest::addColumn<int>("fundAccounts");
        const int none = int(AccessLevel::none), read = int(AccessLevel::read),
                  rw = int(AccessLevel::readWrite);
        const QByteArray full =
            R"({"a":true,"f":"w","m":"w","d":"w","l":"w","u":"w","i":"w","t":"w","r":"w","n":"w"})";
        QTest::newRow("plain member")
            << QByteArray("{}") << QByteArray("{}") << false << none << none << none;
        QTest::newRow("full management") << QByteArray(R"({"a":true})") << full << true << rw << rw << rw;
        QTest::newRow("all wins over a letter")
            << QByteArray(R"({"a":true,"m":""})") << full << true << rw << rw << rw;
        QTest::newRow("two sections") << QByteArray(R"({"d":"w","m":"r"})")
                                      << QByteArray(R"({"m":"r","d":"w"})") << false << read << rw << none;
        QTest::newRow("unknown level text")
            << QByteArray(R"({"f":"x"})") << QByteArray("{}") << false << none << none << none;
        QTest::newRow("null level and all") << QByteArray(R"({"a":null,"f":null,"z":"w"})")
                                            << QByteArray("{}") << false << none << none << none;
    }
    void roundTrip() {
        QFETCH(QByteArray, wire);
        QFETCH(QByteArray, written);
        const FundPermissions p = parseFundPermissions(parseJson(wire));
        QFETCH(bool, all);
        QCOMPARE(p.all, all);
        QFETCH(int, members);
        QFETCH(int, deposits);
        QFETCH(int, fundAccounts);
        QCOMPARE(int(p.members), members);
        QCOMPARE(int(p.deposits), deposits);
        QCOMPARE(int(p.fundAccounts), fundAccounts);
        QCOMPARE(toJsonBytes(toJson(p)), written);
    }

    void malformed_data() {
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("all as text") << QByteArray(R"({"a":"true"})");
        QTest::newRow("level as number") << QByteArray(R"({"m":1})");
        QTest::newRow("not an object") << QByteArray(R"([])");
    }
    void malformed() {
        QFETCH(QByteArray, wire);
        QVERIFY_THROWS_EXCEPTION(ParseError, parseFundPermissions(parseJson(wire)));
    }

    void sameness() {
        FundPermissions levels;
        levels.transfers = AccessLevel::read;
        QVERIFY(!samePermissions(makeFundPermissions(false, levels), makeFundPermissions()));
        QVERIFY(samePermissions(makeFundPermissions(true), parseFundPermissions(parseJson(R"({"a":true})"))));
    }
};

QTEST_GUILESS_MAIN(TestFundPermissions)
#include "tst_fund_permissions.moc"
