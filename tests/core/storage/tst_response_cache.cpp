/*
 * Tests the response cache from both sides: what callers get back and what lies in the database
 * file. Most tests build a CacheFixture, act through its cache or store, then look at the table
 * with plain SQL over the same AppDatabase. The tests for reopening, unopenable and damaged files
 * build the database by hand, because they must prepare the directory first or control when the
 * database goes away. The gzip tests come first and need no database; later tests use the same two
 * gzip functions to make and check stored bodies.
 */
#include "core/base/gzip.h"
#include "core/storage/app_database.h"
#include "core/storage/db_local_store.h"
#include "core/storage/db_response_cache.h"
#include "support/fakes/test_clock.h"
#include "support/harness/damaged_database.h"
#include "support/harness/run_task.h"
#include "support/harness/temp_data_dir.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace pelvora;

namespace {

// The same seed gives the same bytes, so a failure can be repeated. Random bytes hardly compress,
// which keeps the packed form about as large as the input.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator gen(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        out[i] = static_cast<char>(gen.bounded(256));
    return out;
}

// A fresh database file and the two services over it.
struct CacheFixture {
    // The order of these members matters: they are built from top to bottom, so the directory
    // exists before db takes its path, and db exists before the two services take it. They are
    // destroyed in reverse, so the directory goes last.
    test::TempDataDir dir;
    std::shared_ptr<AppDatabase> db = std::make_shared<AppDatabase>(dir.path());
    DbResponseCache cache{db};
    DbLocalStore store{db};

    std::optional<CachedResponse> read(const QString& path, const QString& query) {
        return test::runTask(cache.readCachedResponse(path, query));
    }
    void put(const QString& path, const QString& query, const QByteArray& body) {
        test::runTask(cache.putCachedResponse(path, query, body));
    }
    qint64 rowCount() {
        return db->execute("SELECT COUNT(*) FROM get_response_table").at(0).at(0).toLongLong();
    }
    // Gives the bytes as they lie in the table, without unpacking them. A missing row and an empty
    // blob both come back as an empty array, so a caller cannot tell them apart.
    QByteArray storedBlob(const QString& path, const QString& query) {
        const auto rows = db->execute(
            "SELECT body_bytes FROM get_response_table WHERE path = ? AND query = ?", {path, query});
        return rows.empty() ? QByteArray() : rows.front().at(0).toByteArray();
    }
};

} // namespace

// Qt Test calls the slot with the _data suffix before its test, then runs the test once for each
// row added there.
class TestResponseCache : public QObject {
    Q_OBJECT

private slots:
    void gzipRoundTrip_data();
    void gzipRoundTrip();
    void gzipRejectsDamage_data();
    void gzipRejectsDamage();

    void opensLazilyWithSchema();
    void bodyRoundTrip_data();
    void bodyRoundTrip();
    void keysArePathAndQuery();
    void putReplacesBodyAndTime();
    void deleteRemovesOneRow();
    void clearRemovesEveryRow();
    void reopeningKeepsRows();
    void corruptBodyReadsAbsentAndIsDropped_data();
    void corruptBodyReadsAbsentAndIsDropped();
    void keysAreStoredLiterally_data();
    void keysAreStoredLiterally();
    void unopenableFileFails();
    void damagedFileIsSetAsideAndStartedAfresh_data();
    void damagedFileIsSetAsideAndStartedAfresh();
    void updatedAtIsWholeSeconds_data();
    void updatedAtIsWholeSeconds();
};

void TestResponseCache::gzipRoundTrip_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray(R"({"items":[{"id":1,"name":"صندوق"}]})");
    QTest::newRow("random 300 KB") << randomBytes(300 * 1024, 7);
    // Deflate can shrink this by a factor of about a thousand, so unpacking has to produce far
    // more bytes than it is given.
    QTest::newRow("zeros 1 MB") << QByteArray(1024 * 1024, '\0');
}

void TestResponseCache::gzipRoundTrip() {
    QFETCH(QByteArray, data);
    const QByteArray packed = gzipCompress(data);
    // A gzip stream has a header of at least 10 bytes and a trailer of 8, so even the empty input
    // gives more than 18 minus nothing: 10 + 8 = 18 is the floor.
    QVERIFY(packed.size() >= 18);
    QCOMPARE(static_cast<quint8>(packed[0]), quint8(0x1f));
    QCOMPARE(static_cast<quint8>(packed[1]), quint8(0x8b));
    QCOMPARE(static_cast<quint8>(packed[2]), quint8(8)); // deflate
    QCOMPARE(gzipDecompress(packed), data);
}

void TestResponseCache::gzipRejectsDamage_data() {
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = gzipCompress(QByteArray(R"({"a":"some body that is long enough"})").repeated(20));
    QByteArray badCrc = good;
    // The trailer is four bytes of CRC and then four of length, so size - 6 falls on the third CRC
    // byte. XOR with a nonzero value is certain to change it.
    badCrc[badCrc.size() - 6] = static_cast<char>(badCrc[badCrc.size() - 6] ^ 0x55);
    QByteArray badData = good;
    // After a ten-byte header, index 12 is the third byte of the deflate data.
    badData[12] = static_cast<char>(badData[12] ^ 0xff);
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray(R"({"a":1})");
    // Takes off the four length bytes and one CRC byte; the deflate data itself stays whole, so
    // the short trailer alone must cause the error.
    QTest::newRow("truncated") << good.left(good.size() - 5);
    QTest::newRow("header only") << good.left(10);
    QTest::newRow("bad checksum") << badCrc;
    QTest::newRow("bad data") << badData;
    // The stream before the extra bytes is complete and valid, so this row fails if the rest is
    // silently ignored.
    QTest::newRow("trailing garbage") << good + "xyz";
}

void TestResponseCache::gzipRejectsDamage() {
    QFETCH(QByteArray, bytes);
    QVERIFY_THROWS_EXCEPTION(GzipError, gzipDecompress(bytes));
}

void TestResponseCache::opensLazilyWithSchema() {
    CacheFixture f;
    // These checks must come before the first read, because that read is what opens and creates
    // the file.
    QVERIFY(!QFile::exists(f.db->filePath()));
    QVERIFY(!f.db->isOpen());
    QCOMPARE(f.db->filePath(), f.dir.filePath("pelvora2.db"));
    QVERIFY(!f.read("/v1/fund", "").has_value());
    QVERIFY(f.db->isOpen());
    QVERIFY(QFile::exists(f.db->filePath()));
    // SQLite holds this setting per connection and normally starts with it off, so a 1 here means
    // it was turned on when the file was opened.
    QCOMPARE(f.db->execute("PRAGMA foreign_keys").at(0).at(0).toLongLong(), 1);

    // notnull is quoted because it is also an SQL keyword in SQLite.
    const auto columns = f.db->execute("SELECT name, type, \"notnull\", dflt_value, pk "
                                       "FROM pragma_table_info('get_response_table') ORDER BY cid");
    QCOMPARE(columns.size(), size_t(4));
    const QList<QByteArray> names{"path", "query", "body_bytes", "updated_at"};
    const QList<QByteArray> types{"TEXT", "TEXT", "BLOB", "INTEGER"};
    // pk is the column's place in the primary key, counted from 1, or 0 outside it. The key is
    // therefore path, then query.
    const QList<qint64> pk{1, 2, 0, 0};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(columns[i][0].toByteArray(), names[i]);
        QCOMPARE(columns[i][1].toByteArray(), types[i]);
        QCOMPARE(columns[i][2].toLongLong(), 1);
        QCOMPARE(columns[i][4].toLongLong(), pk[i]);
    }
    // dflt_value holds the default as SQL text, so an empty string shows as two quote marks. A
    // column with no default gives NULL.
    QCOMPARE(columns[1][3].toByteArray(), QByteArray("''"));
    QVERIFY(columns[0][3].isNull());
}

void TestResponseCache::bodyRoundTrip_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("json") << QByteArray(R"({"id":12,"title":"صندوق قرض‌الحسنه"})");
    // The length is passed because the text holds NULs; without it the array would end at the
    // first byte.
    QTest::newRow("binary with NULs") << QByteArray("\x00\x01\xff\x00png", 7);
    QTest::newRow("random 256 KB") << randomBytes(256 * 1024, 42);
}

void TestResponseCache::bodyRoundTrip() {
    QFETCH(QByteArray, body);
    CacheFixture f;
    f.put("/v1/fund/12/deposit", "cursor=%7B%7D", body);
    const QByteArray blob = f.storedBlob("/v1/fund/12/deposit", "cursor=%7B%7D");
    // This holds for the empty body too: it is stored as a gzip stream, not as an empty blob.
    QVERIFY(blob.startsWith("\x1f\x8b"));
    QCOMPARE(gzipDecompress(blob), body);
    const auto cached = f.read("/v1/fund/12/deposit", "cursor=%7B%7D");
    QVERIFY(cached.has_value());
    QCOMPARE(cached->bodyBytes, body);
}

void TestResponseCache::keysArePathAndQuery() {
    CacheFixture f;
    f.put("/v1/fund/12/deposit", "filters=%7B%22a%22%3A1%7D", "first");
    f.put("/v1/fund/12/deposit", "filters=%7B%22a%22%3A2%7D", "second");
    f.put("/v1/fund/12/deposit", QString(), "no query");
    f.put("/v1/fund/13/deposit", "filters=%7B%22a%22%3A1%7D", "other fund");
    QCOMPARE(f.rowCount(), 4);
    QCOMPARE(f.read("/v1/fund/12/deposit", "filters=%7B%22a%22%3A1%7D")->bodyBytes, QByteArray("first"));
    QCOMPARE(f.read("/v1/fund/12/deposit", "filters=%7B%22a%22%3A2%7D")->bodyBytes, QByteArray("second"));
    QCOMPARE(f.read("/v1/fund/13/deposit", "filters=%7B%22a%22%3A1%7D")->bodyBytes, QByteArray("other fund"));
    // No query is the empty query, never NULL.
    QCOMPARE(f.read("/v1/fund/12/deposit", "")->bodyBytes, QByteArray("no query"));
    QCOMPARE(
        f.db->execute("SELECT COUNT(*) FROM get_response_table WHERE query IS NULL").at(0).at(0).toLongLong(),
        0);
    // Only the whole key matches: "filters" begins a stored query and "/v1/fund/12" begins stored
    // paths, yet neither finds a row.
    QVERIFY(!f.read("/v1/fund/12/deposit", "filters").has_value());
    QVERIFY(!f.read("/v1/fund/12", "").has_value());
}

void TestResponseCache::putReplacesBodyAndTime() {
    test::TestClock clock(QDateTime(QDate(2024, 3, 20), QTime(6, 45, 30, 750), Qt::UTC));
    CacheFixture f;
    f.put("/v1/fund", "", "old");
    const auto first = f.read("/v1/fund", "");
    // This is 93,661 seconds, or 1 day, 2 hours, 1 minute and 1 second. The part beyond whole days
    // matters, since the times of day are compared below: 06:45:30 UTC becomes 08:46:31 on the
    // next day.
    clock.advanceSecs(3600 * 26 + 61);
    f.put("/v1/fund", "", "new body");
    // The second put has the same key, so it must overwrite the row and not add one.
    QCOMPARE(f.rowCount(), 1);
    const auto second = f.read("/v1/fund", "");
    QVERIFY(second.has_value());
    QCOMPARE(second->bodyBytes, QByteArray("new body"));
    QCOMPARE(second->updatedAt.time(), cacheTimestampToJalali(cacheTimestampAt(clock.now())).time());
    QVERIFY(second->updatedAt.time() != first->updatedAt.time());
    QCOMPARE(f.db->execute("SELECT updated_at FROM get_response_table").at(0).at(0).toLongLong(),
             cacheTimestampAt(clock.now()));
}

void TestResponseCache::deleteRemovesOneRow() {
    CacheFixture f;
    f.put("/v1/fund", "", "a");
    f.put("/v1/fund", "x=1", "b");
    test::runTask(f.cache.deleteCachedResponse("/v1/fund", ""));
    QVERIFY(!f.read("/v1/fund", "").has_value());
    // The row with the same path but another query stays, so the delete goes by both parts of the
    // key.
    QCOMPARE(f.read("/v1/fund", "x=1")->bodyBytes, QByteArray("b"));
    // Deleting a missing row is not an error.
    test::runTask(f.cache.deleteCachedResponse("/v1/none", ""));
    QCOMPARE(f.rowCount(), 1);
}

void TestResponseCache::clearRemovesEveryRow() {
    CacheFixture f;
    test::runTask(f.store.clearResponseCache()); // an empty table
    for (int i = 0; i < 5; ++i)
        f.put(QStringLiteral("/v1/fund/%1").arg(i), "", "x");
    test::runTask(f.store.clearResponseCache());
    QCOMPARE(f.rowCount(), 0);
    // The table itself must outlive the clearing, so that the cache can be used again at once.
    f.put("/v1/fund", "", "after");
    QCOMPARE(f.read("/v1/fund", "")->bodyBytes, QByteArray("after"));
}

void TestResponseCache::reopeningKeepsRows() {
    test::TempDataDir dir;
    const QByteArray body = randomBytes(10000, 3);
    {
        // The inner scope destroys the first database and cache before the second pair is made, so
        // the last read can get the body only from the file.
        auto db = std::make_shared<AppDatabase>(dir.path());
        DbResponseCache cache(db);
        test::runTask(cache.putCachedResponse("/v1/user", "", body));
        test::runTask(db->close());
        QVERIFY(!db->isOpen());
        // A statement after close opens the file again.
        QCOMPARE(test::runTask(cache.readCachedResponse("/v1/user", ""))->bodyBytes, body);
    }
    auto db = std::make_shared<AppDatabase>(dir.path());
    DbResponseCache cache(db);
    const auto cached = test::runTask(cache.readCachedResponse("/v1/user", ""));
    QVERIFY(cached.has_value());
    QCOMPARE(cached->bodyBytes, body);
}

void TestResponseCache::corruptBodyReadsAbsentAndIsDropped_data() {
    QTest::addColumn<QByteArray>("blob");
    QTest::newRow("plain json") << QByteArray(R"({"id":1})");
    // Empty but not null, unlike QByteArray(), because body_bytes does not accept NULL.
    QTest::newRow("empty blob") << QByteArray("");
    // The gzip header is intact here, so looking at the first bytes is not enough to find the
    // damage; it shows only on unpacking.
    QTest::newRow("truncated gzip") << gzipCompress(QByteArray(4000, 'a')).left(20);
}

void TestResponseCache::corruptBodyReadsAbsentAndIsDropped() {
    QFETCH(QByteArray, blob);
    CacheFixture f;
    f.put("/v1/fund", "", "kept");
    // Written with SQL because a put would compress the blob and make it readable.
    f.db->execute("INSERT INTO get_response_table (path, query, body_bytes, updated_at) VALUES (?, ?, ?, ?)",
                  {QStringLiteral("/v1/bad"), QString(""), blob, qint64(1700000000000)});
    // Must be set before the read that logs it. The test also fails if the warning never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("unreadable cached body"));
    QVERIFY(!f.read("/v1/bad", "").has_value());
    // Two rows went in and nothing here deletes one, so the read itself dropped the bad row and
    // left the good one.
    QCOMPARE(f.rowCount(), 1);
    QCOMPARE(f.read("/v1/fund", "")->bodyBytes, QByteArray("kept"));
}

void TestResponseCache::keysAreStoredLiterally_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::newRow("quotes") << QStringLiteral("/v1/member/o'brien\"x") << QStringLiteral("q='a' OR '1'='1'");
    // Would end the statement and drop the table if the key were pasted into the SQL text.
    QTest::newRow("statement") << QStringLiteral("/v1/x'); DROP TABLE get_response_table; --")
                               << QStringLiteral("a=1;DELETE FROM get_response_table");
    QTest::newRow("wildcards") << QStringLiteral("/v1/%_%") << QStringLiteral("%");
    QTest::newRow("persian and NUL-free unicode")
        << QStringLiteral("/v1/عضو/۱۲") << QStringLiteral("name=علی");
    // These are the forms SQLite takes as parameters in a statement. Inside a bound value they are
    // plain text.
    QTest::newRow("placeholders") << QStringLiteral("/v1/?") << QStringLiteral("?1 :a @b $c");
}

void TestResponseCache::keysAreStoredLiterally() {
    QFETCH(QString, path);
    QFETCH(QString, query);
    CacheFixture f;
    f.put("/v1/fund", "", "other");
    f.put(path, query, "literal");
    QCOMPARE(f.rowCount(), 2);
    // Looks the row up by body, so the stored key can be checked without relying on a key lookup.
    // This needs gzipCompress to give the same bytes for the same input each time.
    const auto rows = f.db->execute("SELECT path, query FROM get_response_table WHERE body_bytes = ?",
                                    {gzipCompress("literal")});
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(QString::fromUtf8(rows[0][0].toByteArray()), path);
    QCOMPARE(QString::fromUtf8(rows[0][1].toByteArray()), query);
    QCOMPARE(f.read(path, query)->bodyBytes, QByteArray("literal"));
    // A pattern that would match with LIKE does not match with =.
    QVERIFY(!f.read(path + "x", query).has_value());
    // The wildcards row shows why this matters: taken as LIKE patterns, "/v1/%_%" and "%" would
    // also match "/v1/fund" with its empty query, and the other row would go too.
    test::runTask(f.cache.deleteCachedResponse(path, query));
    QCOMPARE(f.rowCount(), 1);
    QCOMPARE(f.read("/v1/fund", "")->bodyBytes, QByteArray("other"));
}

void TestResponseCache::unopenableFileFails() {
    test::TempDataDir dir;
    // The database path is a folder: the first statement fails and keeps failing, without a crash.
    QVERIFY(QDir(dir.path()).mkpath("pelvora2.db"));
    // Making these objects does not fail, because nothing is opened yet; the error comes out of
    // the tasks below.
    auto db = std::make_shared<AppDatabase>(dir.path());
    DbResponseCache cache(db);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, test::runTask(cache.readCachedResponse("/v1/fund", "")));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, test::runTask(cache.putCachedResponse("/v1/fund", "", "x")));
    QVERIFY(!db->isOpen());
}

void TestResponseCache::damagedFileIsSetAsideAndStartedAfresh_data() {
    QTest::addColumn<test::DatabaseDamage>("damage");
    QTest::newRow("random bytes") << test::DatabaseDamage::randomBytes;
    QTest::newRow("cut short") << test::DatabaseDamage::cutShort;
    QTest::newRow("cut inside its header") << test::DatabaseDamage::cutInHeader;
    QTest::newRow("another shape") << test::DatabaseDamage::otherShape;
}

void TestResponseCache::damagedFileIsSetAsideAndStartedAfresh() {
    QFETCH(test::DatabaseDamage, damage);
    test::TempDataDir dir;
    const QByteArray damaged = test::writeDamagedDatabase(dir.path(), damage);
    // Guards the comparison further down: with no bytes here, an empty file set aside would pass
    // it.
    QVERIFY(!damaged.isEmpty());
    const QByteArray body = randomBytes(5000, 9);
    const QString asidePath = dir.filePath(QStringLiteral("pelvora2.db.bad"));
    {
        auto db = std::make_shared<AppDatabase>(dir.path());
        DbResponseCache cache(db);
        // The first statement meets the damaged file, and the caller sees a plain miss, not an
        // exception.
        QVERIFY(!test::runTask(cache.readCachedResponse("/v1/row/1", "")));
        test::runTask(cache.putCachedResponse("/v1/fund", "", body));
        QCOMPARE(test::runTask(cache.readCachedResponse("/v1/fund", ""))->bodyBytes, body);
        // The damaged file is kept aside as it was, owner-only.
        QFile aside(asidePath);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), damaged);
        QCOMPARE(aside.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        // Closed before the clearing below, since some platforms refuse to delete a file that is
        // open.
        aside.close();
        // Emptying the cache (a sign-out) removes it with the rows.
        DbLocalStore store(db);
        test::runTask(store.clearResponseCache());
        QVERIFY(!QFileInfo::exists(asidePath));
        // The clearing has just removed this row, so it is stored again for the second start to
        // find.
        test::runTask(cache.putCachedResponse("/v1/fund", "", body));
    }
    // The next start reads what the first stored in the new file.
    auto db = std::make_shared<AppDatabase>(dir.path());
    DbResponseCache cache(db);
    const auto cached = test::runTask(cache.readCachedResponse("/v1/fund", ""));
    QVERIFY(cached);
    QCOMPARE(cached->bodyBytes, body);
    // The second start must accept the new file as it is, without setting another copy aside.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("pelvora2.db.bad.1"))));
}

// Each row is a local time with the Jalali date it falls on, chosen near a day or year boundary
// where a rounding or time zone mistake would change the date.
void TestResponseCache::updatedAtIsWholeSeconds_data() {
    QTest::addColumn<QDateTime>("local");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("nowruz 1403, 10:15:30.750")
        << QDateTime(QDate(2024, 3, 20), QTime(10, 15, 30, 750), Qt::LocalTime) << 1403 << 1 << 1;
    // Rounding 23:59:59.999 up would move it to 1403/1/1; cutting off the milliseconds keeps it on
    // 1402/12/29.
    QTest::newRow("last second of 1402")
        << QDateTime(QDate(2024, 3, 19), QTime(23, 59, 59, 999), Qt::LocalTime) << 1402 << 12 << 29;
    // One millisecond past midnight: the cut goes back to 00:00:00, which is still the same day.
    QTest::newRow("leap day 1403/12/30")
        << QDateTime(QDate(2025, 3, 20), QTime(0, 0, 0, 1), Qt::LocalTime) << 1403 << 12 << 30;
}

void TestResponseCache::updatedAtIsWholeSeconds() {
    QFETCH(QDateTime, local);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    // The clock gets the same instant in UTC, so the date and time read back are right only if
    // they are turned into local time again.
    test::TestClock clock(local.toUTC());
    CacheFixture f;
    f.put("/v1/fund", "", "x");
    const qint64 stored = f.db->execute("SELECT updated_at FROM get_response_table").at(0).at(0).toLongLong();
    QCOMPARE(stored % 1000, 0);
    // Only the milliseconds are lost: 10:15:30.750 is stored as 10:15:30.000, which is 750 less.
    QCOMPARE(stored, local.toMSecsSinceEpoch() - local.time().msec());

    const JalaliDate updatedAt = f.read("/v1/fund", "")->updatedAt;
    QCOMPARE(updatedAt.year(), year);
    QCOMPARE(updatedAt.month(), month);
    QCOMPARE(updatedAt.day(), day);
    // The time is optional, so it must be checked before the next line dereferences it.
    QVERIFY(updatedAt.time().has_value());
    QCOMPARE(*updatedAt.time(),
             (ClockTime{local.time().hour(), local.time().minute(), local.time().second()}));
}

PELVORA_GUILESS_TEST(TestResponseCache)
#include "tst_response_cache.moc"
