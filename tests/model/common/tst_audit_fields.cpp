/*
 * Runs the same audit-field checks over five record types: reading all keys, defaults for absent
 * ones, refusal of wrong types, and leaving them out when writing. The records table supplies for
 * each type a minimal set of keys and two functions, one that reads the audit fields and one that
 * reads and writes the record. Each test gets a row index, builds its JSON with recordJson and
 * goes through those functions. A new audited type is covered by adding a table entry.
 */
#include "core/l10n/date_text.h"
#include "model/common/audit_fields.h"
#include "model/funds/fund.h"
#include "model/funds/fund_account.h"
#include "model/members/member.h"

#include <QtTest>

using namespace pelvora;

namespace {

// Every record that carries the audit fields: the keys it needs besides them, how to reach its audit
// fields, whether its reply names the creator and the updater, and the record written back as its writer
// writes it.
struct AuditedRecord {
    const char* name;
    // Key and value pairs without the surrounding braces, which recordJson adds. They must be
    // enough for the parser to succeed on their own.
    const char* requiredKeys;
    // A plain function pointer, so the lambdas in the table must not capture anything. It returns
    // a copy, since the parsed record is gone when the call ends.
    AuditFields (*read)(const Json& object);
    bool readsNames;
    Json (*readAndWrite)(const Json& object);
};

const AuditedRecord records[] = {
    {"Fund", R"("name":"n","status":"s")", [](const Json& o) { return parseFund(o)->audit; }, true,
     [](const Json& o) { return toJson(*parseFund(o)); }},
    {"MyFund",
     R"("name":"n","status":"s","member":{"membershipNumber":1,"membershipDate":"2024-03-20","permissions":{}})",
     [](const Json& o) { return parseMyFund(o)->audit; }, true,
     [](const Json& o) { return toJson(*parseMyFund(o)); }},
    {"FundAccount", R"("title":"t")", [](const Json& o) { return parseFundAccount(o).audit; }, false,
     [](const Json& o) { return toJson(parseFundAccount(o)); }},
    {"FundAccountDetails", R"("title":"t")", [](const Json& o) { return parseFundAccountDetails(o).audit; },
     true, [](const Json& o) { return toJson(parseFundAccountDetails(o)); }},
    {"MemberDetails", R"("membershipNumber":1,"membershipDate":"2024-03-20","permissions":{})",
     [](const Json& o) { return parseMemberDetails(o).audit; }, true,
     [](const Json& o) { return toJson(parseMemberDetails(o)); }},
};

// A fragment without a comma at either end; recordJson puts one in front.
const char* kEveryAuditKey =
    R"("createdAt":"2024-03-20T08:30:00Z","createdBy":3,"updatedAt":"2024-03-21T08:30:00Z",)"
    R"("updatedBy":4,"creator":{"firstName":"a","lastName":"b"},)"
    R"("updater":{"firstName":"c","lastName":"d"})";

// Joins the two fragments into one object. The comma is added just when there are audit keys:
// FundAccount alone gives {"title":"t"}, and with one more key {"title":"t","createdBy":"3"}.
Json recordJson(const AuditedRecord& record, const QByteArray& auditKeys) {
    QByteArray text = QByteArray("{") + record.requiredKeys;
    if (!auditKeys.isEmpty())
        text += "," + auditKeys;
    return parseJson(text + "}");
}

} // namespace

class TestAuditFields : public QObject {
    Q_OBJECT
private slots:
    void everyKeyRead_data();
    void everyKeyRead();
    // Qt Test looks for a data slot by name, so each test needs its own, and all of them reuse the
    // rows of everyKeyRead.
    void missingKeysDefault_data() { everyKeyRead_data(); }
    void missingKeysDefault();
    void wrongShapes_data() { everyKeyRead_data(); }
    void wrongShapes();
    void writersWriteNoAuditKey_data() { everyKeyRead_data(); }
    void writersWriteNoAuditKey();
};

void TestAuditFields::everyKeyRead_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(records)); ++i)
        QTest::newRow(records[i].name) << i;
}

void TestAuditFields::everyKeyRead() {
    QFETCH(int, index);
    const AuditedRecord& record = records[index];
    const AuditFields a = record.read(recordJson(record, kEveryAuditKey));
    QCOMPARE(a.createdAt, parseApiDate(QStringLiteral("2024-03-20T08:30:00Z")));
    QVERIFY(a.createdAt.time());
    QCOMPARE(a.createdBy, 3);
    QCOMPARE(a.updatedAt, parseApiDate(QStringLiteral("2024-03-21T08:30:00Z")));
    QCOMPARE(a.updatedBy, 4);
    if (record.readsNames) {
        QCOMPARE(a.creator, UserName({"a", "b"}));
        QCOMPARE(a.updater, UserName({"c", "d"}));
    } else {
        // The input does contain both names, so this shows that FundAccount ignores them.
        QVERIFY(!a.creator && !a.updater);
    }
}

// An absent creation date becomes emptyJalaliDate, which carries a time, and an absent creator id
// becomes 0. The remaining four fields are optional and stay empty.
void TestAuditFields::missingKeysDefault() {
    QFETCH(int, index);
    const AuditedRecord& record = records[index];
    const AuditFields a = record.read(recordJson(record, {}));
    QCOMPARE(a.createdAt, emptyJalaliDate());
    QVERIFY(a.createdAt.time());
    QCOMPARE(a.createdBy, 0);
    QVERIFY(!a.updatedAt && !a.updatedBy && !a.creator && !a.updater);
}

// Each input has one bad audit key and no others. As absent keys are accepted, the exception can
// only come from the bad one.
void TestAuditFields::wrongShapes() {
    QFETCH(int, index);
    const AuditedRecord& record = records[index];
    QVERIFY_THROWS_EXCEPTION(ParseError, record.read(recordJson(record, R"("createdAt":"x")")));
    QVERIFY_THROWS_EXCEPTION(ParseError, record.read(recordJson(record, R"("createdBy":"3")")));
    QVERIFY_THROWS_EXCEPTION(ParseError, record.read(recordJson(record, R"("updatedAt":5)")));
    QVERIFY_THROWS_EXCEPTION(ParseError, record.read(recordJson(record, R"("updatedBy":"4")")));
    // The names are read only by the records whose replies carry them.
    if (record.readsNames)
        QVERIFY_THROWS_EXCEPTION(ParseError, record.read(recordJson(record, R"("creator":"x")")));
    else
        QVERIFY(!record.read(recordJson(record, R"("creator":"x")")).creator);
}

// All six keys are present in the input, so their absence afterwards is the writer's doing and not
// a result of empty fields.
void TestAuditFields::writersWriteNoAuditKey() {
    QFETCH(int, index);
    const AuditedRecord& record = records[index];
    const Json written = record.readAndWrite(recordJson(record, kEveryAuditKey));
    // Needed before the loop, because a list or a null would not contain the keys either and the
    // test would pass for nothing.
    QVERIFY(written.is_object());
    for (const char* key : {"createdAt", "createdBy", "updatedAt", "updatedBy", "creator", "updater"})
        QVERIFY2(!written.contains(key), key);
}

PELVORA_GUILESS_TEST(TestAuditFields)
#include "tst_audit_fields.moc"
