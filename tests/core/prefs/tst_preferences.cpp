/*
 * Exercises JsonFilePreferences on real files in temporary folders: types across a reload, the
 * order of writes, leftovers and damage found at load, and failed writes. writeSample and
 * checkSample form a pair, one storing awkward values and the other reading them back. The program
 * also has a second role: started with a mode and a folder, it runs runChild instead of the tests,
 * which lets runSelf check the round trip between two processes.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "core/prefs/json_file_preferences.h"
#include "support/harness/run_task.h"
#include "support/harness/temp_data_dir.h"

#include <limits>

using namespace pelvora;

namespace {

const QString childWriteArg = QStringLiteral("--child-write-preferences");
const QString childCheckArg = QStringLiteral("--child-check-preferences");

std::shared_ptr<JsonFilePreferences> load(const QString& dir) {
    return test::runTask(JsonFilePreferences::load(dir));
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Truncate makes the bytes the whole content. The file is closed on return, so a load that follows
// sees all of it.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The values that must survive a restart with their types; each kind has its tricky cases.
void writeSample(Preferences& prefs) {
    test::runTask(prefs.setInt(QStringLiteral("int"), 5));
    // Neither this value nor most of its neighbours fit a double exactly: 9223372036854775807
    // would become 9223372036854775808, so a reader that goes through doubles would lose it.
    test::runTask(prefs.setInt(QStringLiteral("intMax"), std::numeric_limits<qint64>::max()));
    test::runTask(prefs.setInt(QStringLiteral("intMin"), std::numeric_limits<qint64>::min()));
    test::runTask(prefs.setBool(QStringLiteral("boolFalse"), false));
    // Digits stored as text must not come back as an integer; checkSample() tries that read too.
    test::runTask(prefs.setString(QStringLiteral("textDigits"), QStringLiteral("5")));
    test::runTask(prefs.setString(QStringLiteral("textEmpty"), QString()));
    // The zero-width non-joiner, the quotes and the line break show that escaping and UTF-8 keep
    // the text unchanged.
    test::runTask(prefs.setString(QStringLiteral("textPersian"), QStringLiteral("وام\u200cگیرنده \"x\"\n")));
    test::runTask(prefs.setStringList(QStringLiteral("listEmpty"), {}));
    // The empty element in the middle has to stay, or the list would come back with two entries.
    test::runTask(
        prefs.setStringList(QStringLiteral("list"), {QStringLiteral("12"), QString(), QStringLiteral("ب")}));
}

// Empty when everything matches, else the first difference.
QString checkSample(const Preferences& prefs) {
    try {
        // The getters return optionals, so a missing key differs from the expected value and is
        // reported like a wrong one.
        if (prefs.getInt(QStringLiteral("int")) != 5)
            return QStringLiteral("int");
        if (prefs.getInt(QStringLiteral("intMax")) != std::numeric_limits<qint64>::max())
            return QStringLiteral("intMax");
        if (prefs.getInt(QStringLiteral("intMin")) != std::numeric_limits<qint64>::min())
            return QStringLiteral("intMin");
        // Compared with false rather than negated: a missing key is not equal to false, but
        // negating an empty optional would let it pass.
        if (prefs.getBool(QStringLiteral("boolFalse")) != false)
            return QStringLiteral("boolFalse");
        if (prefs.getString(QStringLiteral("textDigits")) != QStringLiteral("5"))
            return QStringLiteral("textDigits");
        if (prefs.getString(QStringLiteral("textEmpty")) != QString())
            return QStringLiteral("textEmpty");
        if (prefs.getString(QStringLiteral("textPersian")) != QStringLiteral("وام\u200cگیرنده \"x\"\n"))
            return QStringLiteral("textPersian");
        if (prefs.getStringList(QStringLiteral("listEmpty")) != QStringList())
            return QStringLiteral("listEmpty");
        if (prefs.getStringList(QStringLiteral("list")) !=
            QStringList{QStringLiteral("12"), QString(), QStringLiteral("ب")})
            return QStringLiteral("list");
        // Types are kept, not guessed from the values.
        try {
            (void)prefs.getInt(QStringLiteral("textDigits"));
            // Reached only when the read did not throw, so the missing exception is the difference
            // reported.
            return QStringLiteral("textDigits read as an integer");
        } catch (const PreferenceTypeError&) {
        }
        try {
            (void)prefs.getStringList(QStringLiteral("textEmpty"));
            return QStringLiteral("textEmpty read as a list");
        } catch (const PreferenceTypeError&) {
        }
    } catch (const std::exception& e) {
        // A type error in one of the plain reads above ends here, so the caller gets its text
        // instead of an exception.
        return QString::fromUtf8(e.what());
    }
    return {};
}

// Exit code 0 means success, 1 a difference and 2 an exception. The marker is printed on success
// only, and details go to standard error.
int runChild(const QString& mode, const QString& dir) {
    try {
        auto prefs = test::runTask(JsonFilePreferences::load(dir));
        if (mode == childWriteArg) {
            writeSample(*prefs);
            fputs("child-ok", stdout);
            return 0;
        }
        const QString difference = checkSample(*prefs);
        if (!difference.isEmpty()) {
            fprintf(stderr, "differs: %s\n", qPrintable(difference));
            return 1;
        }
        fputs("child-ok", stdout);
        return 0;
    } catch (const std::exception& e) {
        fprintf(stderr, "child failed: %s\n", e.what());
        return 2;
    }
}

// Returns the child's exit code, -1 when it did not start, hung or crashed, and -2 when the marker
// is missing. The marker is compared first, so a child that found a difference and exited with 1
// shows up here as -2.
int runSelf(const QString& mode, const QString& dir) {
    QProcess child;
    // Passes on only the child's error text; standard output stays captured, because it is
    // compared with the marker below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {mode, dir});
    if (!child.waitForFinished(60000))
        return -1;
    // The marker shows that the child took the child's path rather than running the tests.
    if (child.readAllStandardOutput() != "child-ok")
        return -2;
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

} // namespace

class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    void valuesKeepTheirTypesAcrossReload() {
        test::TempDataDir dir;
        {
            // The block drops the first store before the reload, so the second one has to take its
            // values from the disk.
            auto prefs = load(dir.path());
            writeSample(*prefs);
            QCOMPARE(checkSample(*prefs), QString());
        }
        auto reloaded = load(dir.path());
        QCOMPARE(checkSample(*reloaded), QString());
        QVERIFY_THROWS_EXCEPTION(PreferenceTypeError, reloaded->getBool(QStringLiteral("int")));
        QVERIFY(!reloaded->contains(QStringLiteral("missing")));
    }

    void valuesKeepTheirTypesInANewProcess() {
        test::TempDataDir dir;
        // Written by another process, read here.
        QCOMPARE(runSelf(childWriteArg, dir.path()), 0);
        auto prefs = load(dir.path());
        QCOMPARE(checkSample(*prefs), QString());
        // Written here, read by another process.
        test::TempDataDir second;
        {
            // Released at the end of the block, before the child opens the same folder.
            auto own = load(second.path());
            writeSample(*own);
        }
        QCOMPARE(runSelf(childCheckArg, second.path()), 0);
    }

    void writeChangesMemoryAtOnceAndCompletesWhenOnDisk() {
        test::TempDataDir dir;
        auto prefs = load(dir.path());
        // The four tasks are held, not run to completion, so the read below sees the 2 from memory
        // while the writes may still be pending. Removing a key that does not exist has to
        // complete as well.
        auto first = prefs->setInt(QStringLiteral("n"), 1);
        auto second = prefs->setInt(QStringLiteral("n"), 2);
        auto removal = prefs->remove(QStringLiteral("gone"));
        auto third = prefs->setString(QStringLiteral("s"), QStringLiteral("x"));
        QCOMPARE(prefs->getInt(QStringLiteral("n")), std::optional<qint64>(2));
        test::runTask(std::move(first));
        test::runTask(std::move(second));
        test::runTask(std::move(removal));
        test::runTask(std::move(third));
        // The last write reached the disk last.
        const auto onDisk = JsonFilePreferences::parse(readAll(prefs->filePath()));
        QVERIFY(!onDisk.wholeFileBad);
        QCOMPARE(onDisk.values.value(QStringLiteral("n")), QVariant(qint64(2)));
        QCOMPARE(onDisk.values.value(QStringLiteral("s")), QVariant(QStringLiteral("x")));

        // Checked through a fresh load, which shows that the removal reached the file and not just
        // this store's memory.
        test::runTask(prefs->remove(QStringLiteral("n")));
        QVERIFY(!load(dir.path())->contains(QStringLiteral("n")));
    }

    void interruptedWriteLeavesAWholeFile() {
        test::TempDataDir dir;
        {
            auto prefs = load(dir.path());
            test::runTask(prefs->setInt(QStringLiteral("n"), 1));
        }
        // What a crash leaves behind: temporary files of QSaveFile, one empty, one cut off mid-write.
        const QString path = dir.filePath(QLatin1String(JsonFilePreferences::fileName));
        // The names follow the pattern that load cleans up: the file's own name, a dot and six
        // characters.
        writeAll(path + QStringLiteral(".aB3dEf"), QByteArray());
        writeAll(path + QStringLiteral(".Zx9yW1"),
                 JsonFilePreferences::serialize({{"n", qint64(2)}}).left(20));
        // Files of other names stay.
        writeAll(path + QStringLiteral(".aB3dEf7"), "x");
        writeAll(dir.filePath(QStringLiteral("other.json.aB3dEf")), "x");
        {
            auto prefs = load(dir.path());
            QCOMPARE(prefs->getInt(QStringLiteral("n")), std::optional<qint64>(1));
            // The temporaries are gone at start.
            QVERIFY(!QFile::exists(path + QStringLiteral(".aB3dEf")));
            QVERIFY(!QFile::exists(path + QStringLiteral(".Zx9yW1")));
            QVERIFY(QFile::exists(path + QStringLiteral(".aB3dEf7")));
            QVERIFY(QFile::exists(dir.filePath(QStringLiteral("other.json.aB3dEf"))));
            test::runTask(prefs->setInt(QStringLiteral("n"), 3));
        }
        auto prefs = load(dir.path());
        QCOMPARE(prefs->getInt(QStringLiteral("n")), std::optional<qint64>(3));
        // The main file was whole, so leftover temporaries alone must not make load set it aside
        // as bad.
        QVERIFY(!QFile::exists(path + QLatin1String(JsonFilePreferences::badSuffix)));
    }

    void badFileIsSetAsideAndTheStoreStartsEmpty_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty file") << QByteArray();
        // Drops the last four bytes of a valid file, as a write that stopped short would.
        QTest::newRow("cut off") << JsonFilePreferences::serialize({{"n", qint64(2)}}).chopped(4);
        // The length is given because the text starts with a zero byte, where a plain C string
        // would end.
        QTest::newRow("not json") << QByteArray("\x00\xff garbage", 10);
        QTest::newRow("array") << QByteArray("[1,2]");
        // The structure is fine, but a format number other than the known one makes the whole file
        // bad.
        QTest::newRow("unknown format") << QByteArray(R"({"format":99,"values":{}})");
        QTest::newRow("values not an object") << QByteArray(R"({"format":1,"values":[]})");
        // The byte C3 opens a two-byte UTF-8 sequence, but a quote follows instead of the second
        // byte.
        QTest::newRow("bad utf-8") << QByteArray(
            "{\"format\":1,\"values\":{\"k\":{\"t\":\"text\",\"v\":\"\xc3\"}}}");
    }
    void badFileIsSetAsideAndTheStoreStartsEmpty() {
        QFETCH(QByteArray, bytes);
        test::TempDataDir dir;
        const QString path = dir.filePath(QLatin1String(JsonFilePreferences::fileName));
        const QString aside = path + QLatin1String(JsonFilePreferences::badSuffix);
        writeAll(path, bytes);
        {
            auto prefs = load(dir.path());
            QVERIFY(prefs->values().isEmpty());
            // The damaged bytes are kept unchanged under the other name, so nothing is lost when
            // the next write creates a new file.
            QCOMPARE(readAll(aside), bytes);
            test::runTask(prefs->setBool(QStringLiteral("b"), true));
        }
        QCOMPARE(load(dir.path())->getBool(QStringLiteral("b")), std::optional<bool>(true));

        // A second bad file does not replace the first one set aside.
        writeAll(path, "{");
        QVERIFY(load(dir.path())->values().isEmpty());
        QCOMPARE(readAll(aside), bytes);
        // The next free name is used, here with .1 after the suffix, so the earliest damaged file
        // survives.
        QCOMPARE(readAll(aside + QStringLiteral(".1")), QByteArray("{"));
    }

    void entriesOfABadTypeAreSkippedAndTheOriginalKept() {
        test::TempDataDir dir;
        const QString path = dir.filePath(QLatin1String(JsonFilePreferences::fileName));
        // Seven entries, of which only "good" is readable. 1.5 is no integer, 9223372036854775808
        // is one above the largest qint64, one number spoils a whole list, and "true" in quotes is
        // not a bool.
        const QByteArray bytes = R"({"format":1,"values":{
            "good":{"t":"int","v":7},
            "float":{"t":"int","v":1.5},
            "tooBig":{"t":"int","v":9223372036854775808},
            "mixedList":{"t":"texts","v":["a",1]},
            "boolAsText":{"t":"bool","v":"true"},
            "unknown":{"t":"float","v":1.5},
            "noType":{"v":1}}})";
        writeAll(path, bytes);
        auto prefs = load(dir.path());
        QCOMPARE(prefs->values().size(), 1);
        QCOMPARE(prefs->getInt(QStringLiteral("good")), std::optional<qint64>(7));
        // The skipped entries would vanish with the next write, so the complete original is kept
        // beside the file.
        QCOMPARE(readAll(path + QLatin1String(JsonFilePreferences::badSuffix)), bytes);
    }

    void failedWriteReachesTheCaller() {
        test::TempDataDir dir;
        const QString sub = dir.filePath(QStringLiteral("sub"));
        auto prefs = load(sub);
        // The folder goes away after loading, so the write below has no place to put its file.
        QVERIFY(QDir(sub).removeRecursively());
        const auto error = test::taskError(prefs->setInt(QStringLiteral("n"), 4));
        QVERIFY(error);
        QVERIFY_THROWS_EXCEPTION(PreferencesWriteError, std::rethrow_exception(error));
        // The memory copy keeps the value.
        QCOMPARE(prefs->getInt(QStringLiteral("n")), std::optional<qint64>(4));
    }

    void loadPreferencesCreatesTheFolder() {
        test::TempDataDir dir;
        // Two missing levels, so the parent has to be created as well.
        const QString nested = dir.filePath(QStringLiteral("a/b"));
        std::shared_ptr<Preferences> prefs = test::runTask(loadPreferences(nested));
        test::runTask(prefs->setStringList(QStringLiteral("l"), {}));
        QVERIFY(QFile::exists(QDir(nested).filePath(QLatin1String(JsonFilePreferences::fileName))));
    }
};

// Written out instead of using the test macro, because the program must decide between its two
// roles before Qt Test parses the arguments.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The three arguments are the program, the mode and the folder; any other call runs the tests.
    if (args.size() == 3 && (args[1] == childWriteArg || args[1] == childCheckArg))
        return runChild(args[1], args[2]);
    TestPreferences test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preferences.moc"
