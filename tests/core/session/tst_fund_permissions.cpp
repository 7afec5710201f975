/*
 * Takes fund permissions from JSON to levels and back. The round-trip rows state what is written
 * as well as what is read, because the output is a normal form and not a copy of the input.
 * Unknown texts and nulls lower a right to none, while a value of the wrong JSON type is an error.
 */
#include <QTest>

#include "core/session/fund_permissions.h"

using namespace pelvora;

namespace {

// Permissions on the wire, as written back, and some of their levels.
struct PermissionsCase {
    QByteArray wire;
    // Differs from wire wherever reading normalises the input, for example in key order or in
    // levels that were left out.
    QByteArray written;
    bool all;
    int members;
    int deposits;
    int fundAccounts;
};

} // namespace

// Makes the struct a type that addColumn and QFETCH can carry. The macro has to stand outside any
// namespace and after the full definition.
Q_DECLARE_METATYPE(PermissionsCase)

class TestFundPermissions : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data() {
        QTest::addColumn<PermissionsCase>("c");
        const int none = int(AccessLevel::none), read = int(AccessLevel::read),
                  rw = int(AccessLevel::readWrite);
        // What full management is written as: the flag and an explicit w for each of the nine
        // sections, in this fixed order.
        const QByteArray full =
            R"({"a":true,"f":"w","m":"w","d":"w","l":"w","u":"w","i":"w","t":"w","r":"w","n":"w"})";
        // No flag and no levels are written as an empty object, so none is expressed by leaving
        // the letter out.
        QTest::newRow("plain member") << PermissionsCase{.wire = QByteArray("{}"),
                                                         .written = QByteArray("{}"),
                                                         .all = false,
                                                         .members = none,
                                                         .deposits = none,
                                                         .fundAccounts = none};
        // The flag alone is enough on input; reading it raises the levels, and writing spells them
        // out.
        QTest::newRow("full management") << PermissionsCase{.wire = QByteArray(R"({"a":true})"),
                                                            .written = full,
                                                            .all = true,
                                                            .members = rw,
                                                            .deposits = rw,
                                                            .fundAccounts = rw};
        // The empty level for m would mean none by itself, but the flag overrides it.
        QTest::newRow("all wins over a letter") << PermissionsCase{.wire = QByteArray(R"({"a":true,"m":""})"),
                                                                   .written = full,
                                                                   .all = true,
                                                                   .members = rw,
                                                                   .deposits = rw,
                                                                   .fundAccounts = rw};
        // The keys arrive as d, m and leave as m, d: the output order is fixed and does not follow
        // the input.
        QTest::newRow("two sections") << PermissionsCase{.wire = QByteArray(R"({"d":"w","m":"r"})"),
                                                         .written = QByteArray(R"({"m":"r","d":"w"})"),
                                                         .all = false,
                                                         .members = read,
                                                         .deposits = rw,
                                                         .fundAccounts = none};
        // A text other than the known levels grants nothing and does not make the parse fail.
        QTest::newRow("unknown level text") << PermissionsCase{.wire = QByteArray(R"({"f":"x"})"),
                                                               .written = QByteArray("{}"),
                                                               .all = false,
                                                               .members = none,
                                                               .deposits = none,
                                                               .fundAccounts = none};
        // Null counts as absent for the flag and for a level, and the unknown key z is dropped
        // even though its level is valid.
        QTest::newRow("null level and all")
            << PermissionsCase{.wire = QByteArray(R"({"a":null,"f":null,"z":"w"})"),
                               .written = QByteArray("{}"),
                               .all = false,
                               .members = none,
                               .deposits = none,
                               .fundAccounts = none};
    }
    void roundTrip() {
        QFETCH(PermissionsCase, c);
        const FundPermissions p = parseFundPermissions(parseJson(c.wire));
        QCOMPARE(p.all, c.all);
        QCOMPARE(int(p.members), c.members);
        QCOMPARE(int(p.deposits), c.deposits);
        QCOMPARE(int(p.fundAccounts), c.fundAccounts);
        // Compared as bytes, so key order, spacing and left-out keys count too.
        QCOMPARE(toJsonBytes(toJson(p)), c.written);
    }

    // Each row is well-formed JSON, so the error comes from checking its shape and not from
    // parsing the text.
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

    // One level in one section is enough to make two sets differ, and a set built in code with the
    // flag equals one read from the wire.
    void sameness() {
        FundPermissions levels;
        levels.transfers = AccessLevel::read;
        QVERIFY(!samePermissions(makeFundPermissions(false, levels), makeFundPermissions()));
        QVERIFY(samePermissions(makeFundPermissions(true), parseFundPermissions(parseJson(R"({"a":true})"))));
    }
};

PELVORA_GUILESS_TEST(TestFundPermissions)
#include "tst_fund_permissions.moc"
