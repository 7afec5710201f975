/*
 * Exercises the fund account and bank clients against a scripted server, with a cache and
 * preferences the tests can inspect. Account references are read memory first: a held entry
 * answers alone, a cached body answers at once while a server read runs behind it, and with
 * neither the caller waits for the server and sees its errors. Writes, single reads and fresh
 * statistics then change, drop or fill the held entry, which tests probe with held() and
 * dropped(). The bank tests follow a similar path, with the list stored in preferences.
 */
#include "api/funds/bank_api.h"
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_account_use_cases.h"
#include "model/funds/fund_preference_keys.h"
#include "model/funds/fund_preferences.h"
#include "support/harness/api_test_fixture.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The path as the server sees it. cacheBody takes it without /v1, while the cached rows are keyed
// with it.
const QByteArray accountsPath = "/v1/fund/2/account";

// Ids run on from firstId and titles from t0, so refsReply(2, 40) lists 40 with title t0 and 41
// with title t1.
QByteArray refsReply(int count, int firstId = 1) {
    QList<QByteArray> items;
    for (int i = 0; i < count; ++i)
        items.append(R"({"id":)" + QByteArray::number(firstId + i) + R"(,"title":"t)" +
                     QByteArray::number(i) + R"("})");
    return R"({"data":{"fundAccounts":[)" + items.join(',') + "]}}";
}

// Only deposit is not zero, so a sum of deposits equals the number of accounts that were added up.
QByteArray statistics() {
    return R"({"deposit":1,"withdrawal":0,"contribution":0,"otherIncome":0,"expense":0,"transferFrom":0,)"
           R"("transferTo":0,"ordinaryLoan":0,"ordinaryLoanCount":0,"ordinaryLoanTo":0,"ordinaryLoanBalance":0,)"
           R"("ordinaryLoanBalanceCount":0,"ordinaryLoanArrears":0,"emergencyLoan":0,"emergencyLoanCount":0,)"
           R"("emergencyLoanTo":0,"emergencyLoanBalance":0,"emergencyLoanBalanceCount":0,"emergencyLoanArrears":0})";
}

QList<qint64> ids(const QList<FundAccountRef>& refs) {
    return accountIdsOf(refs);
}

// A bank list that counts its lookups and knows one bank.
class CountingBanks : public BankRepository {
public:
    QCoro::Task<QString> fetchAllBanks(bool) override { co_return QString(); }
    QCoro::Task<QList<Bank>> getBanks() override { co_return QList<Bank>{stored}; }
    // Counted before matching, so a lookup that finds nothing shows too.
    std::optional<Bank> findCachedBank(qint64 id) override {
        ++lookups;
        return id == stored.id ? std::optional(stored) : std::nullopt;
    }
    Bank stored{3, QStringLiteral("stored"), QString()};
    int lookups = 0;
};

// The helpers look at memory through the public fetch and tell by the request count whether the
// entry answered. That works only while the cache holds no row for the accounts path.
struct AccountsFixture : ApiFixture {
    std::shared_ptr<FundAccountApi> api = std::make_shared<FundAccountApi>(client, cache, prefs);
    // Fills the fund's entry with `count` references (ids 1..count) from the server.
    void fill(int count) {
        server.reply("GET", accountsPath, ScriptedReply::json(200, refsReply(count)));
        runTask(api->fetchFundAccountRefs(FundId(2)));
        cache->rows.clear(); // later reads must not be answered from the cache
        server.clearRequests();
    }
    // The entry as held in memory (answered without a request).
    QList<qint64> held() {
        // Compared with the count before the call, since earlier requests may be on record. With
        // the cache empty, a missing entry leads to a server read, which raises the count and ends
        // in the exception.
        const int before = server.requestCount();
        const QList<qint64> out = ids(runTask(api->fetchFundAccountRefs(FundId(2))));
        if (server.requestCount() != before)
            throw std::runtime_error("the entry was not held in memory");
        return out;
    }
    // Tells whether the next read goes to the server. It changes what it measures: the reply,
    // account 100, becomes the held entry, so a second call in a row would return false.
    bool dropped() {
        server.reply("GET", accountsPath, ScriptedReply::json(200, refsReply(1, 100)));
        const int before = server.requestCount();
        runTask(api->fetchFundAccountRefs(FundId(2)));
        return server.requestCount() == before + 1;
    }
};

} // namespace

class TestFundAccountApi : public QObject {
    Q_OBJECT

private slots:
    void memoryFirstReturnsTheSameList();
    void memoryFirstAnswersFromCacheThenRefreshes();
    void memoryFirstQuietFailureKeepsNothing();
    void memoryFirstStrictFailurePropagates();
    void memoryFirstBadCachedRowIsReplaced_data();
    void memoryFirstBadCachedRowIsReplaced();
    void createAppendsOrDrops_data();
    void createAppendsOrDrops();
    void updateAndReadKeepInStep_data();
    void updateAndReadKeepInStep();
    void notFoundRemovesAndRaises_data();
    void notFoundRemovesAndRaises();
    void deleteRemoves();
    void detailsBankReplacesTheLookup_data();
    void detailsBankReplacesTheLookup();
    void statisticsFillTheEntryAndSelect();
    void staleStatisticsChangeNothing();
    void writesSendTheAccount();
    void clearedAtSignOut();
    void preferences();
    void banksStrictAndQuietOffline();
    void banksStoredAndRefreshedOnce();
    void findCachedBankRefreshesAtMostOnce();
    void failedBankStoreIsReported();
};

// The reply order 5, 1, 3 comes back as 1, 3, 5: the references are sorted by id.
void TestFundAccountApi::memoryFirstReturnsTheSameList() {
    AccountsFixture f;
    f.server.reply(
        "GET", accountsPath,
        ScriptedReply::json(200, R"({"data":{"fundAccounts":[{"id":5,"title":"e"},{"id":1,"title":"a"},)"
                                 R"({"id":3,"title":"c"}]}})"));
    const QList<FundAccountRef> first = runTask(f.api->fetchFundAccountRefs(FundId(2)));
    QCOMPARE(ids(first), (QList<qint64>{1, 3, 5}));
    const QList<FundAccountRef> second = runTask(f.api->fetchFundAccountRefs(FundId(2)));
    QCOMPARE(f.server.requestCount(), 1);
    // QList copies share one buffer, so equal addresses show that no new list was built. first is
    // still alive, so its address cannot have been reused.
    QCOMPARE(second.constData(), first.constData()); // the very list held in memory
}

void TestFundAccountApi::memoryFirstAnswersFromCacheThenRefreshes() {
    AccountsFixture f;
    // Cached ids 40 and 41 differ from the server's 1 to 3, so each answer shows where it came
    // from.
    f.cacheBody("/fund/2/account", "", refsReply(2, 40));
    f.server.reply("GET", accountsPath, ScriptedReply::json(200, refsReply(3, 1)));
    QCOMPARE(ids(runTask(f.api->fetchFundAccountRefs(FundId(2)))),
             (QList<qint64>{40, 41})); // at once, from the cache
    // Once the quiet read is in (its body cached), memory answers with the fresh list and no request.
    QVERIFY(spinUntil([&] { return f.cache->calls.contains("put /v1/fund/2/account?"); }));
    // A recorded put does not mean that the background read has finished; these turns of the event
    // loop let it run on and fill the memory.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    f.cache->rows.clear();
    QCOMPARE(f.held(), (QList<qint64>{1, 2, 3}));
    QCOMPARE(f.server.requestCount(), 1);
}

void TestFundAccountApi::memoryFirstQuietFailureKeepsNothing() {
    AccountsFixture f;
    f.cacheBody("/fund/2/account", "", refsReply(2, 40));
    f.server.reply("GET", accountsPath, ScriptedReply::json(500, R"({"message":"x"})"));
    QCOMPARE(ids(runTask(f.api->fetchFundAccountRefs(FundId(2)))), (QList<qint64>{40, 41}));
    QVERIFY(spinUntil([&] { return f.server.requestCount() == 1; }));
    QCoreApplication::processEvents();
    // A held entry would have answered without a request. This read starts request 2, so the
    // failed refresh left nothing in memory, and the cached row is still there to answer.
    QCOMPARE(ids(runTask(f.api->fetchFundAccountRefs(FundId(2)))),
             (QList<qint64>{40, 41})); // still from the cache
    QVERIFY(spinUntil([&] { return f.server.requestCount() == 2; }));
}

void TestFundAccountApi::memoryFirstStrictFailurePropagates() {
    AccountsFixture f;
    f.connectivity->setConnected(false);
    exactThrow<ConnectionException>(f.api->fetchFundAccountRefs(FundId(2)));
}

void TestFundAccountApi::memoryFirstBadCachedRowIsReplaced_data() {
    QTest::addColumn<QByteArray>("cached");
    QTest::newRow("not JSON") << QByteArray("<html>portal</html>");
    // An ordinary literal, because a raw one would keep \xff as four characters and not as one
    // byte, which UTF-8 does not allow.
    QTest::newRow("malformed UTF-8") << QByteArray(
        "{\"data\":{\"fundAccounts\":[{\"id\":1,\"title\":\"\xff\"}]}}");
    QTest::newRow("wrong shape") << QByteArray(R"({"data":{"fundAccounts":{}}})");
}

void TestFundAccountApi::memoryFirstBadCachedRowIsReplaced() {
    QFETCH(QByteArray, cached);
    AccountsFixture f;
    f.cacheBody("/fund/2/account", "", cached);
    f.server.reply("GET", accountsPath, ScriptedReply::json(200, refsReply(3, 1)));
    expectThrow<ParseError>(f.api->fetchFundAccountRefs(FundId(2))); // the cached body cannot be read
    // The server read was started all the same: its reply replaces the row and fills the memory.
    QVERIFY(spinUntil([&] { return f.cache->calls.contains("put /v1/fund/2/account?"); }));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(f.server.requestCount(), 1);
    QCOMPARE(f.cache->rows.value({"/v1/fund/2/account", ""}), refsReply(3, 1));
    QCOMPARE(f.held(), (QList<qint64>{1, 2, 3}));
    QCOMPARE(f.held(), (QList<qint64>{1, 2, 3}));
}

// The held list may grow to 20: 19 plus the new account is kept, 20 plus one is not, and then the
// whole entry goes, not just the new item.
void TestFundAccountApi::createAppendsOrDrops_data() {
    QTest::addColumn<int>("held");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("19 becomes 20") << 19 << false;
    QTest::newRow("20 is dropped") << 20 << true;
}

void TestFundAccountApi::createAppendsOrDrops() {
    QFETCH(int, held);
    QFETCH(bool, dropped);
    AccountsFixture f;
    f.fill(held);
    f.server.reply("POST", accountsPath, ScriptedReply::json(200, R"({"data":{"fundAccount":{"id":77}}})"));
    FundAccount account;
    account.fundID = 2;
    account.title = "new";
    QCOMPARE(runTask(SaveFundAccountUseCase(f.api)(account)), 77);
    if (dropped) {
        QVERIFY(f.dropped());
    } else {
        const QList<qint64> now = f.held();
        QCOMPARE(now.size(), 20);
        QCOMPARE(now.last(), 77); // appended at the end
    }
}

// fill(3) holds ids 1 to 3, so 2 is a known account and 9 an unknown one. For 9 the entry is
// dropped, not extended.
void TestFundAccountApi::updateAndReadKeepInStep_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("dropped");
    QTest::newRow("update held") << "update" << qint64(2) << false;
    QTest::newRow("update missing drops") << "update" << qint64(9) << true;
    QTest::newRow("read held") << "read" << qint64(2) << false;
    QTest::newRow("read missing drops") << "read" << qint64(9) << true;
}

void TestFundAccountApi::updateAndReadKeepInStep() {
    QFETCH(QString, op);
    QFETCH(qint64, id);
    QFETCH(bool, dropped);
    AccountsFixture f;
    f.fill(3);
    const QByteArray path = accountsPath + "/" + QByteArray::number(id);
    if (op == "update") {
        // The reply is an empty object, so the new title in memory must come from the account that
        // was sent.
        f.server.reply("PUT", path, ScriptedReply::json(200, "{}"));
        FundAccount account;
        account.id = id;
        account.fundID = 2;
        account.title = "renamed";
        runTask(SaveFundAccountUseCase(f.api)(account));
    } else {
        f.server.reply("GET", path,
                       ScriptedReply::json(200, R"({"data":{"fundAccount":{"id":)" + QByteArray::number(id) +
                                                    R"(,"title":"renamed"}}})"));
        QCOMPARE(runTask(GetFundAccountUseCase(f.api)(FundId(2), id)).title, QString("renamed"));
    }
    if (dropped) {
        QVERIFY(f.dropped());
    } else {
        QCOMPARE(f.held(), (QList<qint64>{1, 2, 3}));
        // Index 1 is id 2: the title is replaced in place and the order kept.
        QCOMPARE(runTask(f.api->fetchFundAccountRefs(FundId(2)))[1].title, QString("renamed"));
    }
}

void TestFundAccountApi::notFoundRemovesAndRaises_data() {
    QTest::addColumn<QByteArray>("method");
    QTest::newRow("delete") << QByteArray("DELETE");
    QTest::newRow("update") << QByteArray("PUT");
    QTest::newRow("read") << QByteArray("GET");
}

// A 404 does two things: the error reaches the caller, and the account leaves the held list, which
// stays in use with 1 and 3.
void TestFundAccountApi::notFoundRemovesAndRaises() {
    QFETCH(QByteArray, method);
    AccountsFixture f;
    f.fill(3);
    f.server.reply(method, accountsPath + "/2", ScriptedReply::json(404, R"({"message":"پیدا نشد"})"));
    FundAccount account;
    account.id = 2;
    account.fundID = 2;
    account.title = "t";
    // Reading returns an account, so a small coroutine wraps it to match the void tasks of the
    // other two. api is a parameter and not a capture: parameters are copied into the coroutine
    // frame, while captures live in the lambda, which is gone once this statement ends.
    QCoro::Task<void> call = method == "DELETE" ? f.api->deleteFundAccount(FundId(2), 2)
                             : method == "PUT"  ? f.api->updateFundAccount(account)
                                                : [](auto api) -> QCoro::Task<void> {
        auto reply = api->fetchFundAccount(FundId(2), 2);
        (void)co_await std::move(reply);
    }(f.api);
    const ApiException e = exactThrow<ApiException>(std::move(call));
    QCOMPARE(e.statusCode, 404);
    QCOMPARE(f.held(), (QList<qint64>{1, 3}));
}

void TestFundAccountApi::deleteRemoves() {
    AccountsFixture f;
    f.fill(3);
    f.server.reply("DELETE", accountsPath + "/1", ScriptedReply::json(200, "{}"));
    runTask(DeleteFundAccountUseCase(f.api)(FundId(2), 1));
    QCOMPARE(f.held(), (QList<qint64>{2, 3}));
}

// lookups is 0 in each row, since details answer for themselves, even when the answer is no bank.
// In the second row bankID 3 matches the one bank CountingBanks knows, so a lookup would show as
// the name "stored" and a count of 1.
void TestFundAccountApi::detailsBankReplacesTheLookup_data() {
    QTest::addColumn<QByteArray>("account");
    QTest::addColumn<QString>("bankName");
    QTest::addColumn<int>("lookups");
    QTest::newRow("reply names the bank")
        << QByteArray(R"({"id":5,"title":"t","bankID":3,"bank":{"id":3,"name":"ملی","logoURL":"u"}})")
        << QStringLiteral("ملی") << 0;
    QTest::newRow("reply without bank: none, not looked up")
        << QByteArray(R"({"id":5,"title":"t","bankID":3})") << QString() << 0;
    QTest::newRow("no bank at all") << QByteArray(R"({"id":5,"title":"t"})") << QString() << 0;
}

void TestFundAccountApi::detailsBankReplacesTheLookup() {
    QFETCH(QByteArray, account);
    QFETCH(QString, bankName);
    QFETCH(int, lookups);
    AccountsFixture f;
    f.server.reply("GET", accountsPath + "/5",
                   ScriptedReply::json(200, R"({"data":{"fundAccount":)" + account + "}}"));
    FundAccountDetails details = runTask(GetFundAccountUseCase(f.api)(FundId(2), 5));
    CountingBanks banks;
    for (int use = 0; use < 2; ++use) { // kept once found: the second use asks nothing
        const std::optional<Bank>& bank = bankOfAccount(details, banks);
        QCOMPARE(bank ? bank->name : QString(), bankName);
        QCOMPARE(banks.lookups, lookups);
    }
}

void TestFundAccountApi::statisticsFillTheEntryAndSelect() {
    AccountsFixture f;
    // Saved before the fetch, because the checked ids decide which accounts come back selected.
    runTask(SaveCheckedFundAccountsUseCase(f.api)(FundId(2), {3}));
    f.server.reply("GET", accountsPath + "/statistics",
                   ScriptedReply::json(200, R"({"data":{"fundAccounts":[{"id":5,"title":"e","statistics":)" +
                                                statistics() + R"(},{"id":3,"title":"c","statistics":)" +
                                                statistics() + "}]}}"));
    // The reply lists 5 before 3 and the result is sorted, so accounts[0] is 3, the checked one.
    // Both accounts have a deposit of 1; a sum of 1 shows that only the selected one is added.
    const QList<FundAccount> accounts = runTask(GetFundAccountStatisticsUseCase(f.api)(FundId(2)));
    QCOMPARE(accounts.size(), 2);
    QCOMPARE(accounts[0].id, 3);
    QVERIFY(accounts[0].selected);
    QVERIFY(!accounts[1].selected);
    QCOMPARE(sumFundAccountStatistics(accounts).deposit, 1);
    f.server.clearRequests();
    QCOMPARE(f.held(), (QList<qint64>{3, 5})); // every account, checked or not
}

// Offline, the statistics call fails, but its exception carries the cached list. That list must
// not fill the memory entry, or later reads of the references would return it without asking the
// server.
void TestFundAccountApi::staleStatisticsChangeNothing() {
    AccountsFixture f;
    f.cacheBody("/fund/2/account/statistics", "",
                R"({"data":{"fundAccounts":[{"id":8,"title":"e","statistics":)" + statistics() + "}]}}");
    f.connectivity->setConnected(false);
    const ApiException e = exactThrow<ApiException>(f.api->fetchFundAccountStatistics(FundId(2)));
    QCOMPARE(std::any_cast<QList<FundAccount>>(&e.cached)->size(), 1);
    exactThrow<ConnectionException>(f.api->fetchFundAccountRefs(FundId(2))); // no entry was made
}

void TestFundAccountApi::writesSendTheAccount() {
    AccountsFixture f;
    f.server.reply("POST", accountsPath, ScriptedReply::json(200, R"({"data":{"fundAccount":{"id":4}}})"));
    f.server.reply("PUT", accountsPath + "/4", ScriptedReply::json(200, "{}"));
    FundAccount account;
    account.fundID = 2;
    account.title = QStringLiteral("ملت");
    account.bankID = 3;
    // The id from the reply, 4, turns the next save into a PUT to /4.
    account.id = runTask(SaveFundAccountUseCase(f.api)(account));
    // The fund appears in the path and not in the body, and a new account has no id key.
    QCOMPARE(f.last().body, QStringLiteral(R"({"fundAccount":{"title":"ملت","bankID":3}})").toUtf8());
    runTask(SaveFundAccountUseCase(f.api)(account));
    QCOMPARE(f.last().method, QByteArray("PUT"));
    QCOMPARE(f.last().body, QStringLiteral(R"({"fundAccount":{"id":4,"title":"ملت","bankID":3}})").toUtf8());
}

void TestFundAccountApi::clearedAtSignOut() {
    AccountsFixture f;
    f.fill(2);
    // A weak pointer, so the clearer registered with logout does not keep the api alive and does
    // nothing once it is gone.
    std::weak_ptr<FundAccountApi> api = f.api;
    f.logout->addMemoryClearer([api] {
        if (auto alive = api.lock())
            alive->clearFundAccountLists();
    });
    QVERIFY(runTask(f.logout->logout()));
    QVERIFY(f.dropped());
}

void TestFundAccountApi::preferences() {
    AccountsFixture f;
    QVERIFY(!f.api->lastChosenAccountId(FundAccountCategory::installment, FundId(2)));
    runTask(f.api->saveLastChosenAccountId(FundAccountCategory::installment, FundId(2), 9));
    QCOMPARE(f.api->lastChosenAccountId(FundAccountCategory::installment, FundId(2)), 9);
    // The key names data that is already stored: under another key, saved choices would no longer
    // be found. The 2 is the fund, and the 6 goes with installment.
    QCOMPARE(f.prefs->getInt("fund2Account6"), 9);
    runTask(f.api->saveCheckedFundAccounts(FundId(2), {4, 1}));
    QCOMPARE(f.prefs->getStringList("fund2Accounts"), (QStringList{"4", "1"}));
}

void TestFundAccountApi::banksStrictAndQuietOffline() {
    ApiFixture f;
    f.connectivity->setConnected(false);
    BankApi banks(f.client, f.prefs, f.reporter);
    exactThrow<ConnectionException>(banks.getBanks());
    // Without a connection the flag decides between an empty text (true) and the error (false);
    // getBanks with nothing stored is strict as well.
    QCOMPARE(runTask(banks.fetchAllBanks(true)), QString());
    exactThrow<ConnectionException>(banks.fetchAllBanks(false));
}

void TestFundAccountApi::banksStoredAndRefreshedOnce() {
    ApiFixture f;
    // The spaces in this reply are gone from the stored text below: the list is written back as
    // compact JSON, and a bank without a name keeps just its id.
    f.server.reply("GET", "/v1/bank",
                   ScriptedReply::json(200, R"({"data":{"banks":[ {"id":2, "name":"ملی"} , {"id":1}]}})"));
    BankApi banks(f.client, f.prefs, f.reporter);
    const QList<Bank> first = runTask(banks.getBanks()); // nothing stored: a strict read
    QCOMPARE(first.size(), 2);
    QCOMPARE(first[0].name, QStringLiteral("ملی"));
    QCOMPARE(f.prefs->getString("banks"), QStringLiteral(R"([{"id":2,"name":"ملی"},{"id":1}])"));
    QCOMPARE(f.server.requestCount(), 1);
    runTask(banks.getBanks()); // loaded: no refresh
    QCOMPARE(f.server.requestCount(), 1);

    // A new run with a stored list: answered from it, refreshed once in the background.
    BankApi next(f.client, f.prefs, f.reporter);
    QCOMPARE(runTask(next.getBanks()).size(), 2);
    // Asked again while the refresh may still be running, and once more after it was sent; neither
    // call may add a third request.
    runTask(next.getBanks());
    QVERIFY(spinUntil([&] { return f.server.requestCount() == 2; }));
    runTask(next.getBanks());
    QCoreApplication::processEvents();
    QCOMPARE(f.server.requestCount(), 2);
}

void TestFundAccountApi::findCachedBankRefreshesAtMostOnce() {
    ApiFixture f;
    runTask(f.prefs->setString("banks", R"([{"id":2,"name":"a"}])"));
    ScriptedReply slow = ScriptedReply::json(200, R"({"data":{"banks":[{"id":2,"name":"a"}]}})");
    // Holds the reply back for 200 ms, so that the repeated lookup of id 9 happens while the
    // refresh is still open.
    slow.delayMs = 200;
    f.server.reply("GET", "/v1/bank", slow);
    BankApi banks(f.client, f.prefs, f.reporter);
    QCOMPARE(banks.findCachedBank(2)->name, QString("a"));
    QVERIFY(!banks.findCachedBank(9)); // starts a refresh
    QVERIFY(!banks.findCachedBank(9)); // one is running: no second
    QVERIFY(spinUntil([&] { return f.server.requestCount() == 1; }));
    QVERIFY(spinUntil([&] { return !banks.findCachedBank(9) && f.server.requestCount() == 1; }));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    QVERIFY(!banks.findCachedBank(9)); // loaded: none more
    QCOMPARE(f.server.requestCount(), 1);

    // A reference, unlike details, carries just bankID 2, so its bank is looked up in the list,
    // which fresh finds in the preferences.
    FundAccountRef ref{1, "x", 2};
    BankApi fresh(f.client, f.prefs, f.reporter);
    QCOMPARE(bankOfAccount(ref, fresh)->id, 2);
}

// A failed write costs only the stored copy: the caller still gets the fetched list, and the error
// goes to the reporter. spinUntil waits because the report may come after the result.
void TestFundAccountApi::failedBankStoreIsReported() {
    ApiFixture f;
    f.server.reply("GET", "/v1/bank", ScriptedReply::json(200, R"({"data":{"banks":[]}})"));
    f.prefs->failWrites = true;
    BankApi banks(f.client, f.prefs, f.reporter);
    QCOMPARE(runTask(banks.fetchAllBanks(false)), QString("[]"));
    QVERIFY(spinUntil([&] { return f.reporter->allText().contains("fetchAllBanks error"); }));
}

PELVORA_GUILESS_TEST(TestFundAccountApi)
#include "tst_fund_account_api.moc"
