// Backup files to the import's JSON: splitting and decryption, the size limits, the database's shape and the
// JSON written from it, and the refusal of made databases.

#include "core/base/json_kit.h"
#include "import/backup/backup_failure.h"
#include "import/backup/backup_file.h"
#include "import/backup/import_v1_service.h"
#include "import/v1_backup_fixture.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/harness/run_task.h"

#include <QTemporaryDir>
#include <QtTest>

#include <string>

using namespace pelvora;
using namespace pelvora::testing;

namespace {

// Membership number 12 is what the service test looks for at the start of its JSON.
const std::string member1 =
    "INSERT INTO member(member_id, membership_number, join_date, first_name, last_name) "
    "VALUES (1, 12, 0, 'علی', 'رضایی');";

// A loan of member 1 with `count` installments of 1000, 1001, …, due a day apart from 2024-01-01.
std::string loanWithInstallments(int count, const std::string& contribution = "50") {
    // The loan's own amount, 999999, equals no sum of its installments. A converter that copied it
    // instead of adding them up would fail the splitting test.
    std::string sql = member1 + "INSERT INTO loan VALUES (7, 1, 999999, " + contribution + ", " +
                      std::to_string(utcMs("2023-12-01T00:00:00Z")) + ", 'وام');";
    // The recursive query yields its first row, k = 0, before its WHERE is tested, so a count of 0
    // would still insert one installment. For 3 it yields k = 0, 1, 2.
    if (count > 0)
        sql +=
            "INSERT INTO installment(loan_id, amount, due_date) WITH RECURSIVE c(k) AS (SELECT 0 UNION ALL "
            "SELECT k + 1 FROM c WHERE k + 1 < " +
            std::to_string(count) + ") SELECT 7, 1000 + k, " + std::to_string(utcMs("2024-01-01T00:00:00Z")) +
            " + k * 86400000 FROM c;";
    return sql;
}

// Takes the whole path of a backup: the rows go into a database, which is encrypted, converted
// with the same key and parsed back.
Json convert(const std::string& rows) {
    return parseJson(convertBackupBytes(v1Encrypt(v1Database(rows)), v1TestKey));
}

// Turns each outcome into a text that a data row can hold: a BackupFailure gives its own message,
// another standard exception gives "(fault)", and success gives "(converted)". The BackupFailure
// handler has to stay first, or a broader one could take its place.
QString failureText(const QByteArray& file, V1ConversionLimits limits = {}) {
    try {
        (void)convertBackupBytes(file, v1TestKey, limits);
    } catch (const BackupFailure& failure) {
        return failure.text();
    } catch (const std::exception&) {
        return QStringLiteral("(fault)");
    }
    return QStringLiteral("(converted)");
}

// Lists the keys in the order the object yields them, so the comparisons check order as well as
// presence.
QStringList keysOf(const Json& object) {
    QStringList keys;
    for (const auto& [key, value] : object.items())
        keys << QString::fromStdString(key);
    return keys;
}

// Must stay equal to the text failureText returns for an unexpected exception, since the refusal
// rows compare against it.
const QString fault = QStringLiteral("(fault)");

} // namespace

class TestBackupConversion : public QObject {
    Q_OBJECT
private slots:
    // Each size is the installment count of one written loan. A loan is cut every 120 installments
    // into at most four, and the fourth takes the rest: 500 = 3 × 120 + 140. A loan without
    // installments is still written once, with an empty list.
    void loanSplitting_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("none") << 0 << QList<int>{0};
        QTest::newRow("one") << 1 << QList<int>{1};
        QTest::newRow("120") << 120 << QList<int>{120};
        QTest::newRow("121") << 121 << QList<int>{120, 1};
        QTest::newRow("361") << 361 << QList<int>{120, 120, 120, 1};
        QTest::newRow("500") << 500 << QList<int>{120, 120, 120, 140};
    }
    void loanSplitting() {
        QFETCH(int, count);
        QFETCH(QList<int>, sizes);
        const Json loans = convert(loanWithInstallments(count))["m"][0]["l"];
        QCOMPARE(int(loans.size()), sizes.size());
        // Runs on across the parts, so the second loan has to begin at 1120. A lost, repeated or
        // reordered installment breaks the match.
        int position = 0;
        for (int i = 0; i < sizes.size(); ++i) {
            const Json& loan = loans[i];
            QCOMPARE(int(loan["i"].size()), sizes[i]);
            qint64 sum = 0;
            for (const Json& installment : loan["i"]) {
                QCOMPARE(installment["a"].get<qint64>(), 1000 + position++);
                sum += installment["a"].get<qint64>();
            }
            // Each part's amount is the sum of its own installments, not a share of the stored
            // amount.
            QCOMPARE(loan["a"].get<qint64>(), sum);
            if (i == 0) {
                // Only the first part carries the contribution "c" and the description "d".
                // Repeating the contribution in later parts would count it more than once.
                QCOMPARE(keysOf(loan), (QStringList{"a", "c", "l", "d", "i"}));
                QCOMPARE(loan["l"].get<std::string>(), "2023-12-01T08:30:00Z");
            } else {
                // A later part has no start date in the database, so it takes the due day of the
                // last installment before it. Times are written as that day at 08:30 UTC, whatever
                // the stored hour.
                const std::string previousDue = loans[i - 1]["i"].back()["u"].get<std::string>();
                QCOMPARE(loan["l"].get<std::string>(), previousDue + "T08:30:00Z");
                // The key "o" is expected only on a later part that holds a single installment, as
                // with 121 and 361. The first part never has it, not even for a loan of one
                // installment.
                QCOMPARE(keysOf(loan),
                         sizes[i] == 1 ? (QStringList{"a", "l", "i", "o"}) : (QStringList{"a", "l", "i"}));
            }
        }
        // Installment 120 falls 119 days after 1 January, which in the leap year 2024 is 29 April.
        if (count == 121)
            QCOMPARE(loans[1]["l"].get<std::string>(), "2024-04-29T08:30:00Z"); // the 120th is due 2024-04-29
    }

    // Zero and negative contributions are left out of the JSON rather than refused. NULL is
    // different: it ends the conversion, so its "written" value is not looked at.
    void contribution_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("written");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("positive") << "25000" << true;
        QTest::newRow("null") << "NULL" << false;
    }
    void contribution() {
        QFETCH(QString, value);
        QFETCH(bool, written);
        // The value is pasted into the SQL unquoted, so "NULL" arrives as the keyword and not as a
        // text.
        const QByteArray file = v1Encrypt(v1Database(loanWithInstallments(2, value.toStdString())));
        if (value == QLatin1String("NULL")) {
            QCOMPARE(failureText(file), fault);
            return;
        }
        const Json loan = parseJson(convertBackupBytes(file, v1TestKey))["m"][0]["l"][0];
        QCOMPARE(loan.contains("c"), written);
        if (written)
            QCOMPARE(loan["c"].get<qint64>(), 25000);
    }

    void memberFields_data() {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("written");
        const QString forty = QString(40, QChar(u'ب'));
        QTest::newRow("40 characters") << forty << forty.left(31);
        QTest::newRow("31 characters") << forty.left(31) << forty.left(31);
        // Names are cut to 31 UTF-16 units. Here the emoji takes units 31 and 32, so a plain cut
        // would leave half a surrogate pair. The whole pair goes and 30 units remain.
        const QString pairAcross = QString(30, QChar(u'a')) + QString::fromUtf8("😀") + QStringLiteral("bc");
        QTest::newRow("a pair across the 31st unit") << pairAcross << pairAcross.left(30);
        // With one letter fewer the pair takes units 30 and 31 and fits exactly, so all 31 units
        // are kept.
        const QString pairBefore = QString(29, QChar(u'a')) + QString::fromUtf8("😀") + QStringLiteral("bc");
        QTest::newRow("a pair just before it") << pairBefore << pairBefore.left(31);
    }
    void memberFields() {
        QFETCH(QString, firstName);
        QFETCH(QString, written);
        // The same text goes into all three name columns, so one expected value checks the cut on
        // each of them.
        const std::string sql = "INSERT INTO member(member_id, membership_number, join_date, first_name, "
                                "last_name, father_name) VALUES (3, 4, 0, '" +
                                firstName.toStdString() + "', '" + firstName.toStdString() + "', '" +
                                firstName.toStdString() + "');";
        const Json member = convert(sql)["m"][0];
        // The columns the insert leaves out give no keys at all, rather than empty or null ones.
        QCOMPARE(keysOf(member), (QStringList{"n", "m", "f", "a", "t"}));
        for (const char* key : {"f", "a", "t"})
            QCOMPARE(QString::fromStdString(member[key].get<std::string>()), written);
    }

    // Every key of every object, in its order, with values as stored: the whole text byte for byte.
    void goldenText() {
        // The rows mix full and sparse records. Member 5 fills each column, while member 6 has a
        // text membership number, which stays the string "7a" where 21 is a number. The loan's
        // stored amount 1 comes out as 1500, its installment's. Two of member 5's values, those
        // between the address and 98765, do not appear in the result.
        const std::string rows =
            "INSERT INTO member VALUES (5, 21, " + std::to_string(utcMs("2020-03-19T20:30:00Z")) + ", " +
            std::to_string(utcMs("2023-06-01T00:00:00Z")) + ", 'مریم', 'احمدی', 'حسن', " +
            std::to_string(utcMs("1990-01-01T00:00:00Z")) +
            ", '021-555', 'تهران \"یک\"', '0012345678', '09120000000', '98765', '1234', '6037-99', 'IR12');"
            "INSERT INTO member(member_id, membership_number, join_date, first_name, last_name) VALUES (6, "
            "'7a', 0, "
            "'x', 'y');"
            "INSERT INTO \"transaction\" VALUES (1, 5, 500000, " +
            std::to_string(utcMs("2024-03-25T06:00:00Z")) + ", " +
            std::to_string(utcMs("2025-03-01T00:00:00Z")) +
            ", 'واریز');"
            "INSERT INTO \"transaction\" VALUES (2, 5, -20000, 0, NULL, NULL);"
            "INSERT INTO loan VALUES (9, 5, 1, 3000, 0, NULL);"
            "INSERT INTO installment VALUES (1, 9, 1500, 0, " +
            std::to_string(utcMs("2020-03-20T20:29:59Z")) +
            ", 'قسط\\n');"
            "INSERT INTO income_expense VALUES (1, 'کارمزد', 3000, 0, 'x');"
            "INSERT INTO income_expense VALUES (2, 'هزینه', -10, 0, NULL);";
        const QByteArray json = convertBackupBytes(v1Encrypt(v1Database(rows)), v1TestKey);
        // Stored instants become local days: 20:30 UTC on 19 March 2020 is written as 20 March.
        // The pair in "f" runs from the stored day to 20 March 2025, the last day of the Jalali
        // month and of the year 1403. SQLite does not treat a backslash as an escape, so the
        // installment's note holds a backslash and an n, and JSON doubles the backslash.
        const QByteArray expected =
            QStringLiteral(
                R"({"m":[{"n":21,"m":"2020-03-20","w":"2023-06-01","f":"مریم","a":"احمدی","t":"حسن","b":"1990-01-01",)"
                "\"i\":\"021-555\",\"r\":\"تهران "
                "\\\"یک\\\"\",\"p\":\"98765\",\"o\":\"1234\",\"c\":\"6037-99\",\"s\":\"IR12\","
                R"("d":[{"a":500000,"p":"2024-03-25T08:30:00Z","f":["2025-03-01","2025-03-20"],"d":"واریز"},)"
                R"({"a":-20000,"p":"1970-01-01T08:30:00Z"}],)"
                R"("l":[{"a":1500,"c":3000,"l":"1970-01-01T08:30:00Z","i":[{"a":1500,"u":"1970-01-01",)"
                "\"p\":\"2020-03-21T08:30:00Z\",\"d\":\"قسط\\\\n\"}]}]},"
                R"({"n":"7a","m":"1970-01-01","f":"x","a":"y"}],)"
                R"("ie":[{"t":"کارمزد","a":3000,"e":"1970-01-01T08:30:00Z","d":"x"},)"
                R"({"t":"هزینه","a":-10,"e":"1970-01-01T08:30:00Z"}]})")
                .toUtf8();
        QCOMPARE(json, expected);
    }

    // Both top-level keys are written even with no rows, so a reader can rely on finding two
    // lists.
    void emptyDatabase() {
        QCOMPARE(convertBackupBytes(v1Encrypt(v1Database("")), v1TestKey), QByteArray(R"({"m":[],"ie":[]})"));
    }

    void refusals_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        const QByteArray good = v1Encrypt(v1Database(member1));
        // The file starts with a 16-byte vector, followed by whole 16-byte blocks. The first three
        // rows break that by length alone: too short for the vector, nothing after it, and an
        // incomplete last block.
        QTest::newRow("15 bytes") << good.left(15) << backuptext::invalidFile;
        QTest::newRow("the vector alone") << good.left(16) << backuptext::invalidFile;
        QTest::newRow("one byte short of a block") << good.chopped(1) << backuptext::invalidFile;
        // The length is still a multiple of 16 here, so the damage has to be noticed from the
        // decrypted content.
        QTest::newRow("a block short") << good.chopped(16) << backuptext::invalidFile;
        // A wrong key gets the same text as a damaged file.
        QTest::newRow("wrong key") << v1Encrypt(v1Database(member1),
                                                QByteArray::fromHex("ffeeddccbbaa99887766554433221100"))
                                   << backuptext::invalidFile;
        QTest::newRow("user_version 5")
            << v1Encrypt(v1DatabaseFromSql(std::string(v1Schema) + "PRAGMA user_version = 5;"))
            << backuptext::oldVersion;
        // This table lacks nearly everything the converter needs, yet the answer is the old
        // version text. The version must therefore be looked at before the shape, or the user
        // would see a fault.
        QTest::newRow("user_version 0")
            << v1Encrypt(v1DatabaseFromSql("CREATE TABLE member(x);")) << backuptext::oldVersion;
        // The content is no database either, so the size has to be checked before SQLite opens it.
        // Otherwise the result would be the fault of the "not a database" row.
        QTest::newRow("database one byte over the limit")
            << v1Encrypt(QByteArray(maxBackupDatabaseBytes + 1, 'x')) << backuptext::tooLarge;
        // These bytes are not encrypted at all. The file's size is judged before any attempt to
        // decrypt it.
        QTest::newRow("file one byte over the limit")
            << QByteArray(maxBackupFileBytes + 1, 'x') << backuptext::tooLarge;
        QTest::newRow("not a database") << v1Encrypt(QByteArray(4096, 'z')) << fault;
        // Version 6 passes the version check, so this row reaches the check of the tables.
        QTest::newRow("a table missing")
            << v1Encrypt(v1DatabaseFromSql("CREATE TABLE member(member_id); PRAGMA user_version = 6;"))
            << fault;
        QTest::newRow("a column missing")
            << v1Encrypt(v1DatabaseFromSql(std::string(v1Schema) +
                                           "ALTER TABLE income_expense DROP COLUMN description;"))
            << fault;
        QTest::newRow("first name null")
            << v1Encrypt(
                   v1Database("INSERT INTO member(member_id, join_date, last_name) VALUES (1, 0, 'b');"))
            << fault;
        // SQLite can hold a text in a column meant for numbers, so the converter has to check the
        // type of the value it reads.
        QTest::newRow("join date a text")
            << v1Encrypt(v1Database("INSERT INTO member(member_id, join_date, first_name, last_name) VALUES "
                                    "(1, 'x', 'a', 'b');"))
            << fault;
        // As milliseconds this lies about 285,000 years after 1970.
        QTest::newRow("a date out of range")
            << v1Encrypt(v1Database("INSERT INTO member(member_id, join_date, first_name, last_name) VALUES "
                                    "(1, 9000000000000000, 'a', 'b');"))
            << fault;
        // The first amount is the largest signed 64-bit number, so adding 1 overflows. The sum has
        // to be checked, not left to wrap.
        QTest::newRow("installment amounts overflow")
            << v1Encrypt(v1Database(member1 +
                                    "INSERT INTO loan VALUES (7, 1, 0, 0, 0, NULL);"
                                    "INSERT INTO installment VALUES (1, 7, 9223372036854775807, 0, NULL, "
                                    "NULL), (2, 7, 1, 0, NULL, NULL);"))
            << fault;
    }
    void refusals() {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QCOMPARE(failureText(file), text);
    }

    // Made databases that would run for ages or call functions are refused at once.
    void madeDatabases_data() {
        QTest::addColumn<std::string>("sql");
        const std::string billions =
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < "
            "10000000000) SELECT x AS member_id";
        // Cuts everything before the transaction table, which relies on member being created ahead
        // of it in v1Schema. The view can then take the name member and offer the expected
        // columns.
        std::string schemaWithoutMember = v1Schema;
        schemaWithoutMember.erase(0, schemaWithoutMember.find("CREATE TABLE \"transaction\""));
        QTest::newRow("member a view of billions of rows")
            << schemaWithoutMember + "CREATE VIEW member AS " + billions +
                   ", 1 AS membership_number, 0 AS join_date, NULL AS withdrawal_date, 'a' AS first_name, "
                   "'b' AS "
                   "last_name, NULL AS father_name, NULL AS birth_date, NULL AS landline, NULL AS address, "
                   "NULL AS "
                   "postal_code, NULL AS bank_account, NULL AS bank_card, NULL AS bank_sheba FROM c;";
        std::string schemaWithoutIncome = v1Schema;
        // Cuts from income_expense to the end of the schema, so whatever followed goes too. That
        // is why this row sets user_version again.
        schemaWithoutIncome.erase(schemaWithoutIncome.find("CREATE TABLE income_expense"));
        QTest::newRow("income_expense a view calling randomblob")
            << schemaWithoutIncome + "CREATE VIEW income_expense AS SELECT hex(randomblob(1000000)) AS "
                                     "title, 1 AS amount, 0 AS date, "
                                     "NULL AS description; PRAGMA user_version = 6;";
        // The trigger fires only on an update of member, yet its presence is enough for the
        // conversion to be refused.
        QTest::newRow("a trigger calling randomblob")
            << std::string(v1Schema) + member1 +
                   "CREATE TRIGGER grow AFTER UPDATE ON member BEGIN SELECT randomblob(1000000000); END;";
    }
    void madeDatabases() {
        QFETCH(std::string, sql);
        QCOMPARE(failureText(v1Encrypt(v1DatabaseFromSql(sql))), backuptext::conversionError);
    }

    // The time limit ends a conversion through SQLite's progress handler.
    void timeLimit() {
        V1ConversionLimits limits;
        int asked = 0;
        // Answers false three times and true from the fourth call on. The check of asked
        // afterwards proves that this callback was consulted; 3000 installments give the query
        // enough work to get that far.
        limits.stop = [&asked] { return ++asked > 3; };
        QCOMPARE(failureText(v1Encrypt(v1Database(loanWithInstallments(3000))), limits),
                 backuptext::conversionError);
        QVERIFY(asked > 3);
        // A limit of zero milliseconds must end the same conversion by the clock, without a
        // callback.
        QCOMPARE(failureText(v1Encrypt(v1Database(loanWithInstallments(3000))),
                             V1ConversionLimits{std::chrono::milliseconds(0)}),
                 backuptext::conversionError);
    }

    void jsonBound() {
        V1ConversionLimits limits;
        // An installment takes at least 27 bytes, as in {"a":1000,"u":"2024-01-01"}, so a hundred
        // need over 2700 and pass this bound.
        limits.maxJsonBytes = 1000;
        QCOMPARE(failureText(v1Encrypt(v1Database(loanWithInstallments(100))), limits),
                 backuptext::conversionError);
    }

    // A file over the limit is refused before it is read: a sparse gigabyte costs nothing to refuse.
    void readLimit_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("read");
        QTest::newRow("at the limit") << qint64(maxBackupFileBytes) << true;
        QTest::newRow("one byte over") << qint64(maxBackupFileBytes + 1) << false;
        QTest::newRow("a gigabyte") << qint64(1) << false;
    }
    void readLimit() {
        QFETCH(qint64, size);
        QFETCH(bool, read);
        // The row named "a gigabyte" carries 1 as a marker, which becomes 1 << 30 bytes here.
        if (size == 1)
            size = 1LL << 30;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.plv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sets the length without writing data. On file systems with sparse files this takes
        // hardly any space.
        QVERIFY(file.resize(size));
        file.close();
        if (read) {
            QCOMPARE(readBackupFile(path).size(), size);
            return;
        }
        try {
            (void)readBackupFile(path);
            // QFAIL records the failure and returns from the test. It throws nothing, so the
            // handler below does not catch it.
            QFAIL("read");
        } catch (const BackupFailure& failure) {
            QCOMPARE(failure.text(), backuptext::tooLarge);
        }
    }

    // The service runs the worker; an unexpected failure is reported, without the key, and the user gets the
    // generic text. Expected failures are not reported.
    void serviceReports_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("reports");
        // An empty text means that no failure is expected.
        QTest::newRow("converted") << v1Encrypt(v1Database(member1)) << QString() << 0;
        QTest::newRow("cut short") << v1Encrypt(v1Database(member1)).chopped(1) << backuptext::invalidFile
                                   << 0;
        // Called directly, the converter fails on this file with a fault. Through the service the
        // same file gives the general conversion text and one report.
        QTest::newRow("a table missing")
            << v1Encrypt(v1DatabaseFromSql("CREATE TABLE member(member_id); PRAGMA user_version = 6;"))
            << backuptext::conversionError << 1;
    }
    void serviceReports() {
        QFETCH(QByteArray, file);
        QFETCH(QString, text);
        QFETCH(int, reports);
        auto reporter = std::make_shared<test::RecordingCrashReporter>();
        // No repository is passed, since these cases convert and never upload.
        ImportV1Service service(nullptr, reporter, v1TestKey);
        QString failure;
        try {
            const QByteArray json = test::runTask(service.convertBackupFile(file));
            QVERIFY(json.startsWith(R"({"m":[{"n":12,)"));
        } catch (const BackupFailure& e) {
            failure = e.text();
        }
        QCOMPARE(failure, text);
        QCOMPARE(reporter->reports.size(), reports);
        // Searches everything reported for the key's hex digits, in either letter case.
        const QString all = reporter->allText();
        QVERIFY(!all.contains(QString::fromLatin1(v1TestKey.toHex()), Qt::CaseInsensitive));
    }
};

PELVORA_GUILESS_TEST(TestBackupConversion)
#include "tst_backup_conversion.moc"
