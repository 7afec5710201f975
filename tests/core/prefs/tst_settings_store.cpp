/*
 * Checks how settings, the passcode and per-fund choices are kept in a key-value preference object
 * and read back. Before each test init() makes a recording preference object and a store that
 * shares it, so a test can write through a use case and inspect the raw key, or plant a raw value
 * and read it through the store. The fund helpers work on the preference object directly and
 * bypass the store. Tests of the order of writes clear the log after their preparation, so that
 * only the operations under test are compared.
 */
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>

#include "api/lists/list_preferences.h"
#include "api/settings/settings_use_cases.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/passcode_digest.h"
#include "core/prefs/preference_keys.h"
#include "core/prefs/prefs_settings_store.h"
#include "model/funds/fund_preference_keys.h"
#include "model/funds/fund_preferences.h"
#include "support/fakes/recording_preferences.h"
#include "support/harness/run_task.h"

using namespace pelvora;
using pelvora::test::RecordingPreferences;

namespace {

// Unsalted SHA-1 of the UTF-8 bytes as lower-case hex, 40 characters for any input. It serves as
// text that a stored digest must not contain, and as an old-style stored value that must not
// verify.
QString sha1Hex(const QString& code) {
    return QString::fromLatin1(QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha1).toHex());
}

} // namespace

class TestSettingsStore : public QObject {
    Q_OBJECT

    std::shared_ptr<RecordingPreferences> prefs_;
    // Shares prefs_, so a value planted there is what the store reads, and a write by the store
    // shows up in prefs_->log.
    std::shared_ptr<PrefsSettingsStore> store_;

private slots:
    // Qt Test calls this before each test function and each data row, so no key or log entry
    // carries over. The preference object has to exist before the store that takes it.
    void init() {
        prefs_ = std::make_shared<RecordingPreferences>();
        store_ = std::make_shared<PrefsSettingsStore>(prefs_);
    }

    // Fixes what a first start sees. Flags and numbers have a concrete default, while choices the
    // user has not made yet come back as an absent optional, so that a caller can tell them from a
    // stored value.
    void emptyStoreGivesTheDefaults() {
        QCOMPARE(store_->displayCurrency(), Currency::rial);
        QVERIFY(!store_->hasPasscode());
        QVERIFY(!store_->readPasscodeHint());
        QVERIFY(!store_->readSaveSortFlag());
        QCOMPARE(GetLocalSettingsUseCase(store_)(), LocalSettingsSnapshot{});
        // Unlike the save-sort flag, this one is on when nothing is stored.
        QVERIFY(fundprefs::readTurnHasDay(*prefs_));
        QCOMPARE(fundprefs::readDeferredDepositPreference(*prefs_, 1), DeferredDepositPreference::off);
        QCOMPARE(fundprefs::readNextMembershipNumber(*prefs_, 1), qint64(2));
        QCOMPARE(fundprefs::readUnreadSystemNotificationCount(*prefs_), qint64(0));
        QVERIFY(!fundprefs::readDefaultFund(*prefs_));
        QVERIFY(!fundprefs::readCheckedFundAccounts(*prefs_, 1));
        QVERIFY(!fundprefs::readLastFundAccount(*prefs_, 1, FundAccountCategory::deposit));
        QVERIFY(!fundprefs::readLastDashboardMember(*prefs_, 1));
    }

    void settingsAreStoredUnderTheirKeys() {
        test::runTask(SetCurrencyUseCase(store_)(Currency::toman));
        test::runTask(SetSaveSortUseCase(store_)(true));
        // The currency is kept as a number, toman as 1. Another numbering of the enum would make
        // settings already saved read as a different currency.
        QCOMPARE(prefs_->getInt(QStringLiteral("currency")), std::optional<qint64>(1));
        QCOMPARE(prefs_->getBool(QStringLiteral("saveSort")), std::optional<bool>(true));
        QCOMPARE(GetCurrencyUseCase(store_)(), Currency::toman);
        // Only the last two fields differ from an untouched store; the first two stay in the state
        // without a passcode.
        const LocalSettingsSnapshot expected{false, std::nullopt, Currency::toman, true};
        QCOMPARE(GetLocalSettingsUseCase(store_)(), expected);
    }

    void storedCurrencyOutOfRangeReadsAsRial() {
        // Written to the raw key, because the use case takes a Currency. The number 7 matches no
        // currency and must fall back to rial instead of being cast to an enum value that does not
        // exist.
        test::runTask(prefs_->setInt(QStringLiteral("currency"), 7));
        QCOMPARE(store_->displayCurrency(), Currency::rial);
    }

    void passcodeIsStoredAsSaltedDigest() {
        const QString code = QStringLiteral("1234");
        // The old hint is planted so that its removal can be seen. Clearing the log afterwards
        // keeps this write out of the comparison.
        test::runTask(prefs_->setString(QStringLiteral("passcodeHint"), QStringLiteral("old hint")));
        prefs_->log.clear();
        test::runTask(StorePasscodeUseCase(store_)(code));

        // Hint first (an older hint goes), then the digest.
        QCOMPARE(prefs_->log,
                 (QStringList{QStringLiteral("remove passcodeHint"), QStringLiteral("set passcode")}));
        const QString stored = *prefs_->getString(QStringLiteral("passcode"));
        // Four fields joined by dollar signs: the scheme, the iteration count in decimal, 32 hex
        // digits of salt (16 bytes) and 64 hex digits of hash (32 bytes, the size of a SHA-256
        // result).
        const QRegularExpression format(
            QStringLiteral("^pbkdf2-sha256\\$(\\d+)\\$([0-9a-f]{32})\\$([0-9a-f]{64})$"));
        const auto match = format.match(stored);
        QVERIFY2(match.hasMatch(), qPrintable(stored));
        // No count was passed above, so this checks the default one. A number too large for an int
        // converts to 0 and would fail here too.
        QVERIFY(match.captured(1).toInt() >= 100000);
        QVERIFY(!stored.contains(code));
        QVERIFY(!stored.contains(sha1Hex(code)));
        QVERIFY(!store_->readPasscodeHint());
        QVERIFY(HasPasscodeUseCase(store_)());

        VerifyPasscodeUseCase verify(store_);
        QVERIFY(test::runTask(verify(code)));
        QVERIFY(!test::runTask(verify(QStringLiteral("1235"))));

        // The same code again gets another salt.
        test::runTask(StorePasscodeUseCase(store_, passcode::minIterations)(code));
        // Equal codes must not give equal stored text. The count passed this time may differ from
        // the default, yet verify is not told of it: the count is read from the stored digest
        // itself.
        QVERIFY(*prefs_->getString(QStringLiteral("passcode")) != stored);
        QVERIFY(test::runTask(verify(code)));
        // An empty code is an ordinary wrong code and gives false, not an error.
        QVERIFY(!test::runTask(verify(QString())));
    }

    void hintIsStoredWithTheCode() {
        // Digits are kept as typed and not folded to ASCII: the code set in Persian digits
        // verifies in Persian digits, while 1234 typed in ASCII digits is another code.
        test::runTask(StorePasscodeUseCase(store_, passcode::minIterations)(QStringLiteral("۱۲۳۴"),
                                                                            QStringLiteral("تولد")));
        QCOMPARE(GetPasscodeHintUseCase(store_)(), std::optional<QString>(QStringLiteral("تولد")));
        QVERIFY(test::runTask(VerifyPasscodeUseCase(store_)(QStringLiteral("۱۲۳۴"))));
        QVERIFY(!test::runTask(VerifyPasscodeUseCase(store_)(QStringLiteral("1234"))));
    }

    void noCodeRemovesPasscodeAndHint() {
        test::runTask(StorePasscodeUseCase(store_, passcode::minIterations)(QStringLiteral("1"),
                                                                            QStringLiteral("hint")));
        prefs_->log.clear();
        // An absent code means removal, and a hint passed along with it is not stored. The log
        // must show the hint going first here as well, the same order as when a code is set.
        test::runTask(StorePasscodeUseCase(store_)(std::nullopt, QStringLiteral("ignored")));
        QCOMPARE(prefs_->log,
                 (QStringList{QStringLiteral("remove passcodeHint"), QStringLiteral("remove passcode")}));
        QVERIFY(!store_->hasPasscode());
        QVERIFY(!prefs_->contains(QStringLiteral("passcodeHint")));

        // Verifying without a stored passcode is an error and not false, so a caller can tell a
        // wrong code from a missing one.
        const auto error = test::taskError(VerifyPasscodeUseCase(store_)(QStringLiteral("1")));
        QVERIFY(error);
        try {
            // Rethrown so that the catch clause checks the type; an error of another type leaves
            // the try block uncaught and cannot pass for this one.
            std::rethrow_exception(error);
        } catch (const NoPasscodeError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("No passcode to verify"));
        }
    }

    // Rows are raw values for the passcode key. Many are built from a valid digest of the right
    // code with one part changed, so a match would mean that this part is not checked.
    void storedValueOfAnotherFormatNeverMatches_data() {
        QTest::addColumn<QString>("stored");
        const QString good = passcode::makeDigest(QStringLiteral("1234"), passcode::minIterations);
        // Index 0 is the scheme, 1 the iteration count, 2 the salt and 3 the hash; the rows below
        // put these together again.
        const QStringList parts = good.split(QLatin1Char('$'));
        QTest::newRow("legacy sha-1") << sha1Hex(QStringLiteral("1234"));
        QTest::newRow("the code itself") << QStringLiteral("1234");
        QTest::newRow("empty") << QString();
        // replace() edits in place, so it works on a copy and leaves the valid digest intact for
        // the later rows.
        QTest::newRow("other scheme")
            << QString(good).replace(QStringLiteral("sha256"), QStringLiteral("sha1"));
        // Turns a final 0 into 1 and any other digit into 0, so the hash always differs and is
        // still well-formed hex of the right length.
        QTest::newRow("hash altered")
            << QString(good).replace(good.size() - 1, 1, good.endsWith('0') ? "1" : "0");
        // Two digits less is one whole byte less. The rest is still valid hex, so the length has
        // to be checked as well.
        QTest::newRow("hash cut") << good.chopped(2);
        const auto join = [](const QStringList& fields) { return fields.join(QLatin1Char('$')); };
        QTest::newRow("uppercase hex") << join({parts[0], parts[1], parts[2].toUpper(), parts[3].toUpper()});
        QTest::newRow("zero iterations") << join({parts[0], QStringLiteral("0"), parts[2], parts[3]});
        // This count fits a 32-bit int, so parsing alone would let it through, and computing that
        // many rounds would block the check for a very long time.
        QTest::newRow("huge iterations")
            << join({parts[0], QStringLiteral("2000000000"), parts[2], parts[3]});
        // QString's number parsing takes a leading plus sign, so this would yield the right count
        // if the field were not held to digits.
        QTest::newRow("signed iterations")
            << join({parts[0], QLatin1Char('+') + parts[1], parts[2], parts[3]});
        // 31 hex digits are not a whole number of bytes.
        QTest::newRow("odd salt") << join({parts[0], parts[1], parts[2].chopped(1), parts[3]});
        // The first four fields are a valid digest of the right code, so a reader that ignored the
        // rest would accept it.
        QTest::newRow("extra field") << join({good, QStringLiteral("00")});
    }
    // The code given is the right one for the valid digest. A stored value in a wrong format
    // counts as a passcode that does not match, unlike an absent one, which raises an error.
    void storedValueOfAnotherFormatNeverMatches() {
        QFETCH(QString, stored);
        test::runTask(prefs_->setString(QStringLiteral("passcode"), stored));
        QVERIFY(!test::runTask(VerifyPasscodeUseCase(store_)(QStringLiteral("1234"))));
    }

    // These names are the link to values already saved on a device, so a changed stem or a moved
    // id would make old values unreachable.
    void fundKeysAreBuiltFromTheirStems_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("deferred deposit")
            << prefkey::deferredDeposit(42) << QStringLiteral("deferredDeposit42");
        QTest::newRow("next number") << prefkey::nextMembershipNumber(7)
                                     << QStringLiteral("nextMembershipNumber7");
        QTest::newRow("dashboard") << prefkey::lastDashboardMember(9)
                                   << QStringLiteral("lastDashboardMember9");
        QTest::newRow("accounts") << prefkey::fundAccounts(12) << QStringLiteral("fund12Accounts");
        // The number of the category is part of the key, here 8 for transferTo. Renumbering the
        // enum would therefore point a picker at another picker's saved account.
        QTest::newRow("picker") << prefkey::fundAccount(12, int(FundAccountCategory::transferTo))
                                << QStringLiteral("fund12Account8");
        QTest::newRow("last picker") << prefkey::fundAccount(3,
                                                             int(FundAccountCategory::transferPelvora1Data))
                                     << QStringLiteral("fund3Account9");
        QTest::newRow("topic") << prefkey::fcmTopicToken(QStringLiteral("user"))
                               << QStringLiteral("userFcmTopicToken");
    }
    void fundKeysAreBuiltFromTheirStems() {
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(key, expected);
    }

    // The cap is eighteen nines. One more, 1000000000000000000, still fits a qint64 but comes back
    // as the cap, as does the largest qint64.
    void nextMembershipNumberIsCapped_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("read");
        QTest::newRow("small") << qint64(15) << qint64(15);
        QTest::newRow("cap") << qint64(999999999999999999) << qint64(999999999999999999);
        QTest::newRow("above") << qint64(1000000000000000000) << qint64(999999999999999999);
        QTest::newRow("max") << std::numeric_limits<qint64>::max() << qint64(999999999999999999);
    }
    void nextMembershipNumberIsCapped() {
        QFETCH(qint64, stored);
        QFETCH(qint64, read);
        test::runTask(fundprefs::saveNextMembershipNumber(*prefs_, 5, stored));
        QCOMPARE(fundprefs::readNextMembershipNumber(*prefs_, 5), read);
        // Fund 6 was never written and still gives the default 2, so the value saved for fund 5
        // does not leak.
        QCOMPARE(fundprefs::readNextMembershipNumber(*prefs_, 6), qint64(2));
    }

    void defaultFundRoundTripsAndNoneRemovesIt() {
        // The id is 2^53 + 1, the first whole number a double cannot hold. Passed through a double
        // it would come back as 9007199254740992. The quotation marks in the name test the
        // escaping.
        const DefaultFund fund{9007199254740993, QStringLiteral("صندوق \"ما\"")};
        test::runTask(fundprefs::saveDefaultFund(*prefs_, fund));
        QCOMPARE(*prefs_->getString(QStringLiteral("defaultFund")),
                 QStringLiteral("{\"id\":9007199254740993,\"name\":\"صندوق \\\"ما\\\"\"}"));
        QCOMPARE(fundprefs::readDefaultFund(*prefs_), std::optional<DefaultFund>(fund));
        // Saving no fund removes the key instead of storing a null or an empty text.
        test::runTask(fundprefs::saveDefaultFund(*prefs_, std::nullopt));
        QVERIFY(!prefs_->contains(QStringLiteral("defaultFund")));
        QVERIFY(!fundprefs::readDefaultFund(*prefs_));
    }

    // Broken at different depths: text that does not parse, an object without a name, an id of the
    // wrong type (the text "1" is not converted) and JSON that is not an object.
    void malformedDefaultFundReadsAsNone_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not json") << QStringLiteral("{");
        QTest::newRow("no name") << QStringLiteral("{\"id\":1}");
        QTest::newRow("id as text") << QStringLiteral("{\"id\":\"1\",\"name\":\"a\"}");
        QTest::newRow("list") << QStringLiteral("[1]");
    }
    void malformedDefaultFundReadsAsNone() {
        QFETCH(QString, stored);
        test::runTask(prefs_->setString(QStringLiteral("defaultFund"), stored));
        QVERIFY(!fundprefs::readDefaultFund(*prefs_));
    }

    // A key holding a value of another type (a damaged or hand-edited file) reads as the default, never
    // fails.
    void valuesOfAnotherTypeReadAsTheDefaults() {
        // The text 7 could be converted to a number. A reader that did so would give 7 as the next
        // membership number instead of 2, and 7 unread notifications instead of 0.
        for (const char* key : {"currency", "deferredDeposit1", "fund1Account2", "nextMembershipNumber1",
                                "lastDashboardMember1", "sortDeposit", "unreadSystemNotificationCount"})
            test::runTask(prefs_->setString(QString::fromLatin1(key), QStringLiteral("7")));
        // The reverse case: a number where a flag, a text or a list is expected. Converting 1 to a
        // flag would switch saveSort on.
        for (const char* key : {"saveSort", "turnHasDay", "defaultFund", "fund1Accounts", "columnsDeposit"})
            test::runTask(prefs_->setInt(QString::fromLatin1(key), 1));
        QCOMPARE(store_->displayCurrency(), Currency::rial);
        QVERIFY(!store_->readSaveSortFlag());
        QCOMPARE(fundprefs::readUnreadSystemNotificationCount(*prefs_), qint64(0));
        QVERIFY(fundprefs::readTurnHasDay(*prefs_));
        QCOMPARE(fundprefs::readDeferredDepositPreference(*prefs_, 1), DeferredDepositPreference::off);
        QCOMPARE(fundprefs::readNextMembershipNumber(*prefs_, 1), qint64(2));
        QVERIFY(!fundprefs::readDefaultFund(*prefs_));
        QVERIFY(!fundprefs::readCheckedFundAccounts(*prefs_, 1));
        QVERIFY(!fundprefs::readLastFundAccount(*prefs_, 1, FundAccountCategory::income));
        QVERIFY(!fundprefs::readLastDashboardMember(*prefs_, 1));
        const ListPreferences lists(prefs_);
        QVERIFY(lists.readSortOrder<DepositList>() == DepositList::defaultSort);
        QCOMPARE(lists.readColumns<DepositList>(), defaultColumns<DepositList>());
    }

    void perFundChoicesAreKeptApart() {
        test::runTask(fundprefs::setDeferredDepositPreference(
            *prefs_, 1, DeferredDepositPreference::includeCurrentMonth));
        test::runTask(fundprefs::saveLastFundAccount(*prefs_, 1, FundAccountCategory::income, 77));
        test::runTask(fundprefs::saveCheckedFundAccounts(*prefs_, 1, {}));
        test::runTask(fundprefs::saveTurnHasDay(*prefs_, false));
        // Here 0 is a real choice and differs from off, which is what an absent key gives.
        // Treating 0 as unset would lose the choice.
        QCOMPARE(prefs_->getInt(QStringLiteral("deferredDeposit1")), std::optional<qint64>(0));
        QCOMPARE(fundprefs::readDeferredDepositPreference(*prefs_, 1),
                 DeferredDepositPreference::includeCurrentMonth);
        // The key for fund 11 begins with the whole key for fund 1, so this would catch a lookup
        // by prefix.
        QCOMPARE(fundprefs::readDeferredDepositPreference(*prefs_, 11), DeferredDepositPreference::off);
        QCOMPARE(fundprefs::readLastFundAccount(*prefs_, 1, FundAccountCategory::income),
                 std::optional<qint64>(77));
        QVERIFY(!fundprefs::readLastFundAccount(*prefs_, 1, FundAccountCategory::expense));
        // Checked nothing is not the same as never chosen.
        QCOMPARE(fundprefs::readCheckedFundAccounts(*prefs_, 1), std::optional<QStringList>(QStringList{}));
        QVERIFY(!fundprefs::readTurnHasDay(*prefs_));
    }
};

// The .moc file included below holds the meta-object code of the Q_OBJECT class defined in this
// source file; without it the test does not link.
PELVORA_GUILESS_TEST(TestSettingsStore)
#include "tst_settings_store.moc"
