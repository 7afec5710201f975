/*
 * Covers the life of the login token: saving it in scrambled form, reading it back, deriving fund
 * claims and the user id from it, and removing it at logout. The session store keeps a copy in
 * memory and sits on a token backend; the fallback backend joins a credential store with a file
 * and moves a token from the file to the store when it can. Fakes expose what each backend holds
 * and can be told to fail. Tests about order pass one log to several fakes, so a single list shows
 * the sequence across them.
 */
#include "api/account/user_local_data.h"
#include "core/net/api_exception.h"
#include "core/net/fire_and_forget.h"
#include "core/prefs/memory_preferences.h"
#include "core/session/logout.h"
#include "core/session/secure_session_store.h"
#include "core/session/token_backend.h"
#include "support/fakes/failing_local_store.h"
#include "support/fakes/failing_preferences.h"
#include "support/fakes/logging_cache.h"
#include "support/fakes/logging_preferences.h"
#include "support/fakes/memory_response_cache.h"
#include "support/fakes/memory_token_backend.h"
#include "support/fakes/recording_crash_reporter.h"
#include "support/fakes/recording_push.h"
#include "support/harness/api_test_fixture.h"
#include "support/harness/jwt_builder.h"
#include "support/harness/run_task.h"

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Write access for loans and read access for members, which the claim stream test reads back.
const QByteArray kPermissions = R"({"a":false,"l":"w","m":"r"})";
// One entry per fund: i is the fund id, s the status text, m the member id and p the permissions.
// It uses kPermissions, which must stay above it because globals in one source file are
// initialised from top to bottom.
const QString kTwoFunds = makeJwt(R"({"jti":"0123456789a77","fun":[{"i":3,"s":"فعال","m":31,"p":)" +
                                  kPermissions + R"(},{"i":4,"s":"غیرفعال","m":41,"p":{"a":true}}]})");
// Has no fun claim at all. That reads as an empty fund list, not as missing claims.
const QString kNoFunds = makeJwt(R"({"jti":"0123456789a77"})");

// Members are initialised in the order they are declared, so backend and reporter must stay above
// store, which takes both.
struct SessionStoreSetup {
    std::shared_ptr<MemoryTokenBackend> backend = std::make_shared<MemoryTokenBackend>();
    std::shared_ptr<RecordingCrashReporter> reporter = std::make_shared<RecordingCrashReporter>();
    std::shared_ptr<SecureSessionStore> store = std::make_shared<SecureSessionStore>(backend, reporter);
};

// One read through the credential store with the file behind it: what each holds and which of their
// operations fail, then what the read gives and what each holds after it.
struct FallbackReadCase {
    std::optional<QByteArray> store = std::nullopt;
    // Different from a failed read: an unavailable store makes the backend use the file from then
    // on, whereas a store that fails to read may still accept the token afterwards.
    bool storeUnavailable = false;
    bool storeReadFails = false;
    bool storeWriteFails = false;
    std::optional<QByteArray> file = std::nullopt;
    bool fileRemoveFails = false;
    std::optional<QByteArray> read = std::nullopt;
    // Absent unless a row names it, so a row that leaves out storeAfter or fileAfter expects that
    // place to be empty after the read.
    std::optional<QByteArray> storeAfter = std::nullopt;
    std::optional<QByteArray> fileAfter = std::nullopt;
};

// Keeps both halves within reach of the test, so each can be filled, made to fail and inspected
// behind the joined backend's back. As above, backend has to come last.
struct Fallback {
    std::shared_ptr<MemoryTokenBackend> store = std::make_shared<MemoryTokenBackend>();
    std::shared_ptr<MemoryTokenBackend> file = std::make_shared<MemoryTokenBackend>();
    std::shared_ptr<FallbackTokenBackend> backend = std::make_shared<FallbackTokenBackend>(store, file);
};

// Two levels of emptiness matter in the result: an absent optional means no token or one that
// cannot be decoded, while a present empty list means signed in without funds.
std::optional<FundClaims> spyValue(const QSignalSpy& spy, int i) {
    return spy.at(i).at(0).value<std::optional<FundClaims>>();
}

} // namespace

Q_DECLARE_METATYPE(FallbackReadCase)

class TestSessionStore : public QObject {
    Q_OBJECT
private slots:
    void savedTokenReadsBackAndIsScrambled() {
        SessionStoreSetup s;
        runTask(s.store->saveJwt(kTwoFunds));
        QCOMPARE(runTask(s.store->readJwt()), std::optional(kTwoFunds));
        QCOMPARE(runTask(s.store->readJwt()), std::optional(kTwoFunds)); // from memory, still whole
        QVERIFY(s.backend->stored);
        // The token must appear neither in plain form nor as mere base64, which anyone could undo
        // at sight.
        QVERIFY(!s.backend->stored->contains(kTwoFunds.toUtf8()));
        QVERIFY(*s.backend->stored != kTwoFunds.toUtf8().toBase64());
        // A fresh store over the same backend reads it back.
        SecureSessionStore again(s.backend, nullptr);
        // This store has no copy in memory yet, so the first read has to decode what the backend
        // holds; the next one shows that the copy made from it is whole too.
        QCOMPARE(runTask(again.readJwt()), std::optional(kTwoFunds));
        QCOMPARE(runTask(again.readJwt()), std::optional(kTwoFunds));
        QVERIFY(runTask(again.hasStoredJwt()));
    }

    void unreadableStoredValueCountsAsNoneAndGoes_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("failRead");
        QTest::newRow("not base64") << QByteArray("***") << false;
        // The stored form of the bytes ff fe fd: base64 of them under the mask, not UTF-8 once unmasked.
        QTest::newRow("bad utf-8") << QByteArray("paSn") << false;
        // The stored value itself does not matter here, because the read fails before it can be
        // looked at.
        QTest::newRow("backend fails") << QByteArray("x") << true;
    }
    void unreadableStoredValueCountsAsNoneAndGoes() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, failRead);
        SessionStoreSetup s;
        s.backend->stored = stored;
        s.backend->failReads = failRead;
        QCOMPARE(runTask(s.store->readJwt()), std::optional<QString>());
        // The read itself removes the value. Otherwise the same unreadable value would be met
        // again at each later read from the backend.
        QVERIFY(!s.backend->stored);
    }

    void claimStreamFollowsTheToken() {
        SessionStoreSetup s;
        runTask(s.store->saveJwt(kTwoFunds));
        auto stream = s.store->fundClaimStream();
        // The spy is connected before listen(), so that the first value, which listening brings,
        // cannot be missed.
        QSignalSpy spy(stream.get(), &FundClaimStream::claims);
        stream->listen();
        // The first value comes through the event loop, hence the waiting form of the comparison;
        // values caused by a later save are there once runTask returns.
        QTRY_COMPARE(spy.count(), 1);
        const auto first = spyValue(spy, 0);
        QVERIFY(first);
        QCOMPARE(first->size(), 2);
        QCOMPARE(first->at(0).fundId, 3);
        QCOMPARE(first->at(0).status, QStringLiteral("فعال"));
        QCOMPARE(first->at(0).memberId, 31);
        QCOMPARE(first->at(0).permissions.loans, AccessLevel::readWrite);
        QCOMPARE(first->at(0).permissions.members, AccessLevel::read);
        QVERIFY(first->at(1).permissions.all);

        runTask(s.store->saveJwt(kNoFunds));
        QCOMPARE(spy.count(), 2);
        // Signed in but without funds: the value is present and its list is empty.
        QVERIFY(spyValue(spy, 1) && spyValue(spy, 1)->isEmpty());

        stream->pause();
        runTask(s.store->deleteJwt());
        QCOMPARE(spy.count(), 2); // paused: nothing
        // Changes during the pause are not queued one by one. Resuming delivers a single value,
        // the state at that moment.
        stream->resume();
        QTRY_COMPARE(spy.count(), 3);
        QVERIFY(!spyValue(spy, 2)); // the current value on resume: no token

        runTask(s.store->saveJwt("not.a-token"));
        // Both this value and the one before it are absent, yet a new one is sent: the stream does
        // not suppress repeats.
        QCOMPARE(spy.count(), 4);
        QVERIFY(!spyValue(spy, 3)); // undecodable payload
    }

    void secondStreamEndsTheFirst() {
        SessionStoreSetup s;
        auto first = s.store->fundClaimStream();
        QSignalSpy closed(first.get(), &FundClaimStream::closed);
        first->listen();
        auto second = s.store->fundClaimStream();
        // The first stream closes as soon as the second is requested, before anyone listens to the
        // second.
        QCOMPARE(closed.count(), 1);
        QVERIFY(first->isClosed());
        // Attached after the closing, so it counts only what an ended stream might still send.
        QSignalSpy firstValues(first.get(), &FundClaimStream::claims);
        QSignalSpy secondValues(second.get(), &FundClaimStream::claims);
        second->listen();
        runTask(s.store->saveJwt(kNoFunds));
        QTRY_VERIFY(secondValues.count() >= 1);
        QCOMPARE(firstValues.count(), 0);
    }

    void failedWritesAreReportedNotRaised() {
        SessionStoreSetup s;
        runTask(s.store->saveJwt(kNoFunds));
        s.backend->failWrites = true;
        s.backend->failRemoves = true;
        // Neither this save nor the delete below may throw; a failure goes to the reporter, and
        // the caller carries on.
        runTask(s.store->saveJwt(kTwoFunds));
        runTask(s.store->deleteJwt());
        QCOMPARE(s.reporter->reports.size(), 2);
        QCOMPARE(s.reporter->reports[0].error.type, QStringLiteral("saveJwt error"));
        QCOMPARE(s.reporter->reports[1].error.type, QStringLiteral("deleteJwt error"));
        // The reports consist of the error alone, with no hint and no stack trace.
        for (const auto& r : s.reporter->reports) {
            QVERIFY(!r.hint && !r.stackTrace);
        }
        // section('.', 1, 1) picks the middle part of the token, its payload, which holds the
        // user's data and must not end up in a report.
        QVERIFY(!s.reporter->allText().contains(kTwoFunds.section('.', 1, 1)));
        // The memory copy was dropped; the backend still holds the first token.
        s.backend->failRemoves = false;
        QCOMPARE(runTask(s.store->readJwt()), std::optional(kNoFunds));
    }

    // The user id is what follows the first 11 characters of jti and must be plain digits. In
    // abcdefghijk1234 the letters are dropped and 1234 remains.
    void currentUserIdFromJti_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<qint64>("expected"); // -1: absent
        QTest::newRow("id") << QByteArray(R"({"jti":"abcdefghijk1234"})") << qint64(1234);
        // Exactly 11 characters leave nothing to read as a number.
        QTest::newRow("11 characters") << QByteArray(R"({"jti":"abcdefghijk"})") << qint64(-1);
        QTest::newRow("not a number") << QByteArray(R"({"jti":"abcdefghijk12x"})") << qint64(-1);
        // A number parser would take -12, so the sign has to be refused separately.
        QTest::newRow("signed") << QByteArray(R"({"jti":"abcdefghijk-12"})") << qint64(-1);
        // Long enough once written out, but a JSON number is not converted to text.
        QTest::newRow("not text") << QByteArray(R"({"jti":12345678901234})") << qint64(-1);
        QTest::newRow("missing") << QByteArray(R"({"sub":"x"})") << qint64(-1);
    }
    void currentUserIdFromJti() {
        QFETCH(QByteArray, payload);
        QFETCH(qint64, expected);
        SessionStoreSetup s;
        runTask(s.store->saveJwt(makeJwt(payload)));
        const auto id = runTask(currentUserId(*s.store));
        // The -1 in a row stands for an absent id, since a column of this type cannot hold an
        // empty value.
        QCOMPARE(id, expected < 0 ? std::nullopt : std::optional(expected));
    }

    // The rows fail at successive stages: the number of parts, the JSON parse and the demand for
    // an object at the top.
    void payloadDecoding_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("decodes");
        QTest::newRow("three parts") << makeJwt(R"({"a":1})") << true;
        QTest::newRow("two parts") << QString("abc.def") << false;
        // The first three parts are valid, so a decoder that just took the second part would
        // wrongly accept it.
        QTest::newRow("four parts") << makeJwt(R"({"a":1})") + ".x" << false;
        QTest::newRow("not json") << makeJwt("hello") << false;
        QTest::newRow("json array") << makeJwt("[1]") << false;
        // The payload is 8 bytes, which make 11 base64 characters and one padding sign. Tokens
        // leave the padding out, so the decoder has to cope without it.
        QTest::newRow("padding needed") << makeJwt(R"({"ab":1})") << true;
    }
    void payloadDecoding() {
        QFETCH(QString, token);
        QFETCH(bool, decodes);
        QCOMPARE(decodeJwtPayload(token).has_value(), decodes);
    }

    void badClaimShapeGivesAbsent() {
        // One entry with an id as text makes the whole claim absent; the list is not returned with
        // that entry left out.
        QVERIFY(!fundClaimsOfToken(makeJwt(R"({"fun":[{"i":"3","s":"x","m":1,"p":{}}]})")));
        QVERIFY(!fundClaimsOfToken(makeJwt(R"({"fun":{"i":3}})")));
        // Null is treated like a missing claim and gives an empty list.
        QVERIFY(fundClaimsOfToken(makeJwt(R"({"fun":null})"))->isEmpty());
    }

    void fileBackendIsOwnerOnly() {
        QTemporaryDir dir;
        // The folder sub does not exist yet. Reading before the first write gives no token instead
        // of an error, and writing has to create the folder.
        FileTokenBackend backend(dir.filePath("sub/session-token"));
        QCOMPARE(runTask(backend.readToken()), std::optional<QByteArray>());
        runTask(backend.writeToken("stored form"));
        QCOMPARE(runTask(backend.readToken()), std::optional<QByteArray>("stored form"));
        // The mask covers the user, group and other bits. With the user's read and write bits
        // taken away nothing may remain, so group and others have no access and the file is not
        // executable by the user.
        QCOMPARE(QFile::permissions(backend.path()) & 0x0777 &
                     ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::Permissions());
        // Qt reports the rights of the owner and of the current user separately. The test owns the
        // file, so both pairs show.
        QCOMPARE(QFile::permissions(backend.path()), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadUser | QFileDevice::WriteUser);
        runTask(backend.removeToken());
        QVERIFY(!QFile::exists(backend.path()));
    }

    void fallbackAnswersEitherWay() {
        // Whatever the machine offers (a credential store, or none as on CI), the token round-trips quickly.
        QTemporaryDir dir;
        auto file = std::make_shared<FileTokenBackend>(dir.filePath("session-token"));
        FallbackTokenBackend backend(
            std::make_shared<KeychainTokenBackend>("Pelvora 2 test", "jwt-test", 1500), file);
        runTask(backend.writeToken("value"));
        QCOMPARE(runTask(backend.readToken()), std::optional<QByteArray>("value"));
        // The file exists exactly when the fallback is in use: a token that reached the credential
        // store leaves no copy on disk.
        QCOMPARE(QFile::exists(file->path()), backend.usesFallback());
        runTask(backend.removeToken());
        QCOMPARE(runTask(backend.readToken()), std::optional<QByteArray>());
    }

    // An address, a display or a bus entry in the runtime folder is enough by itself; a runtime
    // folder without that entry is not.
    void sessionBusPossibleFromTheEnvironment_data() {
        QTest::addColumn<QByteArray>("address");
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<QString>("runtimeDir"); // unset, an empty folder, or a folder with the bus socket
        QTest::addColumn<bool>("possible");
        QTest::newRow("nothing") << QByteArray() << QByteArray() << "unset" << false;
        QTest::newRow("runtime folder without the socket")
            << QByteArray() << QByteArray() << "empty" << false;
        QTest::newRow("per-user socket") << QByteArray() << QByteArray() << "bus" << true;
        QTest::newRow("address") << QByteArray("unix:path=/run/user/1000/bus") << QByteArray() << "unset"
                                 << true;
        QTest::newRow("X display") << QByteArray() << QByteArray(":0") << "empty" << true;
    }
    void sessionBusPossibleFromTheEnvironment() {
        QFETCH(QByteArray, address);
        QFETCH(QByteArray, display);
        QFETCH(QString, runtimeDir);
        QFETCH(bool, possible);
        // The indexes 0, 1 and 2 are used below for saving, setting and restoring, so the order
        // matters.
        const QByteArray names[] = {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "XDG_RUNTIME_DIR"};
        // An absent entry means the variable was unset, which differs from set but empty, and is
        // restored as such.
        QList<std::optional<QByteArray>> saved;
        for (const QByteArray& name : names)
            saved << (qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        // A failing QCOMPARE or QVERIFY returns from the function at once. The guard restores the
        // environment on that path too, so later rows and tests are not affected.
        const auto restore = qScopeGuard([&] {
            for (int i = 0; i < 3; ++i)
                saved[i] ? qputenv(names[i], *saved[i]) : qunsetenv(names[i]);
        });
        QTemporaryDir dir;
        if (runtimeDir == QLatin1String("bus")) {
            // An ordinary empty file takes the place of the socket, so the check can depend on the
            // entry being there but not on a connection to it.
            QFile socket(dir.filePath("bus"));
            QVERIFY(socket.open(QIODevice::WriteOnly));
        }
        // An empty column means the variable is removed, not set to an empty text.
        address.isEmpty() ? qunsetenv(names[0]) : qputenv(names[0], address);
        display.isEmpty() ? qunsetenv(names[1]) : qputenv(names[1], display);
        runtimeDir == QLatin1String("unset") ? qunsetenv(names[2])
                                             : qputenv(names[2], dir.path().toLocal8Bit());
        QCOMPARE(sessionBusPossible(), possible);
        if (!possible) {
            // The credential store is not asked; the fallback takes the token.
            auto file = std::make_shared<FileTokenBackend>(dir.filePath("session-token"));
            FallbackTokenBackend backend(
                std::make_shared<KeychainTokenBackend>("Pelvora 2 test", "jwt-test", 1500), file);
            runTask(backend.writeToken("value"));
            QVERIFY(backend.usesFallback());
            QCOMPARE(runTask(backend.readToken()), std::optional<QByteArray>("value"));
        }
    }

    void fallbackReadsStoreThenFile_data() {
        QTest::addColumn<FallbackReadCase>("c");
        const QByteArray a = "stored A", b = "stored B";
        // When both hold a token, the credential store's wins and the older file copy is removed
        // by the read.
        QTest::newRow("store answers, left-over file goes")
            << FallbackReadCase{.store = a, .file = b, .read = a, .storeAfter = a};
        // Failing to remove the left-over is no reason to fail the read; both copies simply stay.
        QTest::newRow("store answers, left-over file cannot be removed") << FallbackReadCase{
            .store = a, .file = b, .fileRemoveFails = true, .read = a, .storeAfter = a, .fileAfter = b};
        QTest::newRow("no entry, token in the file is moved")
            << FallbackReadCase{.file = b, .read = b, .storeAfter = b};
        // The file copy may go only after the store has taken the token. Here the store refuses,
        // so the file keeps the sole copy.
        QTest::newRow("no entry, store refuses the move")
            << FallbackReadCase{.storeWriteFails = true, .file = b, .read = b, .fileAfter = b};
        QTest::newRow("no entry, moved, file cannot be removed") << FallbackReadCase{
            .file = b, .fileRemoveFails = true, .read = b, .storeAfter = b, .fileAfter = b};
        // With no store to move to, the token is read from the file and stays there.
        QTest::newRow("store unavailable, file read")
            << FallbackReadCase{.storeUnavailable = true, .file = b, .read = b, .fileAfter = b};
        // The failed read does not stop the move: the write to the store is still tried, and it
        // succeeds.
        QTest::newRow("store unreadable, file read and moved")
            << FallbackReadCase{.storeReadFails = true, .file = b, .read = b, .storeAfter = b};
        // Nothing in either place is a normal answer, an absent token without an error.
        QTest::newRow("nobody signed in") << FallbackReadCase{};
    }
    void fallbackReadsStoreThenFile() {
        QFETCH(FallbackReadCase, c);
        Fallback f;
        f.store->stored = c.store;
        f.store->unavailable = c.storeUnavailable;
        f.store->failReads = c.storeReadFails;
        f.store->failWrites = c.storeWriteFails;
        f.file->stored = c.file;
        f.file->failRemoves = c.fileRemoveFails;
        QCOMPARE(runTask(f.backend->readToken()), c.read);
        QCOMPARE(f.store->stored, c.storeAfter);
        QCOMPARE(f.file->stored, c.fileAfter);
        // Use of the fallback follows from the store being unavailable, not from a single failed
        // read or write.
        QCOMPARE(f.backend->usesFallback(), c.storeUnavailable);
    }

    void fallbackReadFailsOnlyWithNothingToRead() {
        Fallback f;
        f.store->failReads = true;
        // The store failed and the file is empty, so it is unknown whether a token exists.
        // Answering "no token" would hide that, hence the error.
        QVERIFY_THROWS_EXCEPTION(TokenBackendError, runTask(f.backend->readToken()));
    }

    void fallbackRemovalReachesEveryCopy() {
        Fallback f;
        f.store->stored = "A";
        f.file->stored = "B";
        f.store->failRemoves = true;
        // The error is held back until both places have been tried, so a failure in one does not
        // leave a token in the other.
        QVERIFY_THROWS_EXCEPTION(TokenBackendError, runTask(f.backend->removeToken()));
        QVERIFY(!f.file->stored); // tried although the store failed first
        f.store->failRemoves = false;
        // Filled again because the first round emptied the file; now the roles are reversed, and
        // it is the store that must end up empty.
        f.file->stored = "B";
        f.file->failRemoves = true;
        QVERIFY_THROWS_EXCEPTION(TokenBackendError, runTask(f.backend->removeToken()));
        QVERIFY(!f.store->stored);
    }

    void tokenLeftInTheFileKeepsTheUserSignedIn() {
        // Written to the file in a run where the credential store did not answer; now it answers "no entry".
        Fallback f;
        // Planted in scrambled form, because the backends pass bytes through and the session store
        // does the scrambling.
        f.file->stored = SecureSessionStore::obfuscate(kTwoFunds);
        auto reporter = std::make_shared<RecordingCrashReporter>();
        SecureSessionStore store(f.backend, reporter);
        QVERIFY(runTask(store.hasStoredJwt()));
        QCOMPARE(runTask(store.readJwt()), std::optional(kTwoFunds));
        // The move copies the stored bytes as they are, so the token is still scrambled in its new
        // place.
        QCOMPARE(f.store->stored, std::optional(SecureSessionStore::obfuscate(kTwoFunds)));
        QVERIFY(!f.file->stored);
        QVERIFY(reporter->reports.isEmpty());
    }

    void unremovableLeftoverCostsNoToken() {
        Fallback f;
        f.store->stored = SecureSessionStore::obfuscate(kTwoFunds);
        f.file->stored = SecureSessionStore::obfuscate(kNoFunds); // an older copy
        f.file->failRemoves = true;
        auto reporter = std::make_shared<RecordingCrashReporter>();
        {
            // The inner scope ends this store and its copy in memory, so only the shared backends
            // carry over to the next one.
            SecureSessionStore store(f.backend, reporter);
            QCOMPARE(runTask(store.readJwt()), std::optional(kTwoFunds));
        }
        QCOMPARE(f.store->stored, std::optional(SecureSessionStore::obfuscate(kTwoFunds)));
        // A save is a save although the left-over copy stays.
        SecureSessionStore store(f.backend, reporter);
        runTask(store.saveJwt(kNoFunds));
        QVERIFY(reporter->reports.isEmpty());
        QCOMPARE(f.store->stored, std::optional(SecureSessionStore::obfuscate(kNoFunds)));
        SecureSessionStore again(f.backend, reporter);
        // A new store has nothing in memory, so this shows that the saved token reached the
        // backend.
        QCOMPARE(runTask(again.readJwt()), std::optional(kNoFunds));
    }

    void logoutClearsInOrder() {
        QStringList log;
        SessionStoreSetup s;
        s.backend->log = &log;
        runTask(s.store->saveJwt(kNoFunds));
        // Drops the entry made by the save, so the list below holds the logout alone.
        log.clear();
        auto prefs = std::make_shared<LoggingPreferences>(&log);
        // The first two keys belong to the signed-in user and must go; passcode and currency
        // belong to the device and must survive.
        prefs->put("defaultFund", qint64(3));
        prefs->put("unreadSystemNotificationCount", qint64(2));
        prefs->put("passcode", QString("hash"));
        prefs->put("currency", qint64(1));
        auto cache = std::make_shared<LoggingCache>(&log);
        cache->rows.insert({"/v1/fund", ""}, "x");
        Logout logout(s.store, std::make_shared<UserLocalData>(prefs), cache,
                      std::make_shared<RecordingPush>(&log), s.reporter);
        logout.addMemoryClearer([&log] { log << "forget lists"; });
        QVERIFY(runTask(logout.logout()));
        // The user's data goes before the token. A logout without a token does nothing, so data
        // still there after the token had gone would not be cleared by a second call. The push
        // token is replaced last.
        QCOMPARE(log,
                 (QStringList{"clear cache", "remove defaultFund", "remove unreadSystemNotificationCount",
                              "token removed", "forget lists", "delete push token", "fetch push token"}));
        QVERIFY(cache->rows.isEmpty());
        QVERIFY(!runTask(s.store->hasStoredJwt()));
        QVERIFY(prefs->contains("passcode"));
        QVERIFY(prefs->contains("currency"));
        QVERIFY(s.reporter->reports.isEmpty()); // the push failure is ignored

        log.clear();
        QVERIFY(!runTask(logout.logout())); // nobody signed in: nothing happens
        QVERIFY(log.isEmpty());
    }

    void logoutDeletesTheTokenWhateverElseFails_data() {
        QTest::addColumn<bool>("cacheFails");
        QTest::addColumn<bool>("prefsFail");
        QTest::newRow("cache not cleared") << true << false;
        QTest::newRow("preferences not written") << false << true;
        QTest::newRow("both") << true << true;
    }
    void logoutDeletesTheTokenWhateverElseFails() {
        QFETCH(bool, cacheFails);
        QFETCH(bool, prefsFail);
        QStringList log;
        SessionStoreSetup s;
        s.backend->log = &log;
        runTask(s.store->saveJwt(kNoFunds));
        log.clear();
        auto prefs = std::make_shared<FailingPreferences>();
        // Written while writes still work, so there is a key whose removal can fail.
        runTask(prefs->setInt("defaultFund", 3));
        prefs->failWrites = prefsFail;
        // Typed as the interface, because the two rows need different classes; both note the
        // clearing in the same log.
        std::shared_ptr<LocalStore> localStore;
        if (cacheFails)
            localStore = std::make_shared<FailingLocalStore>(&log);
        else
            localStore = std::make_shared<LoggingCache>(&log);
        Logout logout(s.store, std::make_shared<UserLocalData>(prefs), localStore,
                      std::make_shared<RecordingPush>(&log), s.reporter);
        QVERIFY(runTask(logout.logout())); // the outcome of a sign-out, not the failure
        // The same list for each row: a failed step does not stop the ones after it. Preference
        // changes are missing because this fake is not given the log.
        QCOMPARE(log, (QStringList{"clear cache", "token removed", "delete push token", "fetch push token"}));
        QVERIFY(!s.backend->stored);
        QVERIFY(!runTask(s.store->hasStoredJwt()));
        QStringList hints;
        // A missing hint becomes an empty text, so an unlabelled report shows up as a mismatch
        // instead of being skipped.
        for (const auto& r : s.reporter->reports)
            hints.append(r.hint.value_or(QString()));
        // Built in the order of the steps, cache first and then preferences, so with both failing
        // the order of the reports is checked too.
        QStringList expected;
        if (cacheFails)
            expected << "logout clearResponseCache";
        if (prefsFail)
            expected << "logout clearUserPrefs";
        QCOMPARE(hints, expected);
        if (cacheFails)
            QCOMPARE(s.reporter->reports[0].error.type, QStringLiteral("pelvora::DatabaseError"));
    }

    void finalUnauthorizedSignsOutDespiteAFailingCache() {
        ApiFixture f;
        f.server.reply("GET", "/v1/fund", ScriptedReply::json(401, "{}"));
        // Only the logout gets the failing store; the client below keeps a working cache, so the
        // failure can come from nowhere but the sign-out.
        auto logout = std::make_shared<Logout>(f.session, std::make_shared<UserLocalData>(f.prefs),
                                               std::make_shared<FailingLocalStore>(), nullptr, f.reporter);
        ApiTiming timing;
        timing.headTimeoutMs = 3000;
        timing.transferTimeoutMs = 3000;
        // A one-millisecond unit keeps the waits between attempts negligible.
        timing.retryUnitMs = 1;
        auto client = std::make_shared<ApiClient>(logout, f.session, f.cache, f.connectivity, f.reporter,
                                                  "2.0.0", timing, nullptr, f.server.url("/v1"));
        // The caller must see the rejected login and not the cache error that occurred while
        // signing out because of it.
        exactThrow<UnauthorizedException>(client->get(f.server.url("/v1/fund")));
        QVERIFY(!f.tokens->stored);
        QVERIFY(f.reporter->allText().contains("logout clearResponseCache"));
    }

    void logoutWithoutTokenTouchesNothing() {
        QStringList log;
        SessionStoreSetup s;
        auto prefs = std::make_shared<LoggingPreferences>(&log);
        prefs->put("defaultFund", qint64(3));
        auto cache = std::make_shared<LoggingCache>(&log);
        cache->rows.insert({"/v1/fund", ""}, "x");
        // Built without push and reporter, so both are optional for a logout.
        Logout logout(s.store, std::make_shared<UserLocalData>(prefs), cache);
        QVERIFY(!runTask(logout.logout()));
        QVERIFY(log.isEmpty());
        QVERIFY(prefs->contains("defaultFund"));
        // The cached row stays: without a token not even the first step of the clean-up runs.
        QCOMPARE(cache->rows.size(), 1);
    }

    void fireAndForgetReportsOnlyUnexpectedFailures() {
        auto reporter = std::make_shared<RecordingCrashReporter>();
        bool done = false;
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the exception would leave the call itself, before fireAndForget had a task to
        // watch.
        auto failing = []() -> QCoro::Task<void> {
            throw std::logic_error("unexpected");
            co_return;
        };
        // An API error is an expected outcome here and must produce no report.
        auto apiFailing = []() -> QCoro::Task<void> {
            throw ApiException(500, "x");
            co_return;
        };
        // The capture lives in the lambda object and not in the coroutine, so the lambda must
        // outlive its task; it is a named local, and the test waits for done before it returns.
        auto succeeding = [&done]() -> QCoro::Task<void> {
            done = true;
            co_return;
        };
        fireAndForget(failing(), "label one", reporter);
        fireAndForget(apiFailing(), "label two", reporter);
        fireAndForget(succeeding(), "label three", reporter);
        QTRY_VERIFY(done);
        // Three tasks but one report: neither the API error nor the success adds another, and the
        // label comes back as the hint.
        QTRY_COMPARE(reporter->reports.size(), 1);
        QCOMPARE(reporter->reports[0].error.description, QStringLiteral("unexpected"));
        QCOMPARE(reporter->reports[0].hint, std::optional<QString>("label one"));
    }
};

// As the class is defined in a source file, its meta-object code has to be included below.
PELVORA_TEST(TestSessionStore)
#include "tst_session_store.moc"
