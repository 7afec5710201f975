/*
 * Drives the deposit, income/expense and transfer use cases through their APIs and checks the
 * requests byte for byte. A test builds a LedgerFixture, whose three APIs share one client and one
 * preference store, so a single request log and request count cover them. Replies are scripted
 * before the call; offline tests instead put a page into the cache under the key the call itself
 * will compute. Failures are told apart by type: bad arguments, unreadable replies, no connection,
 * and an old page carried by the exception.
 */
#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/ledger/income_expense_api.h"
#include "api/ledger/income_expense_use_cases.h"
#include "api/ledger/transfer_api.h"
#include "api/ledger/transfer_use_cases.h"
#include "api/lists/list_use_cases.h"
#include "core/net/cache_key.h"
#include "core/prefs/prefs_settings_store.h"
#include "support/harness/api_test_fixture.h"

#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// The paths contain fund 2, so calls have to use FundId(2) to reach the scripted replies. They
// hold no query: filters and cursor are checked separately through queryValue().
const QByteArray depositsPath = "/v1/fund/2/deposit";
const QByteArray entriesPath = "/v1/fund/2/incomeexpense";
const QByteArray transfersPath = "/v1/fund/2/transfer";

const QByteArray depositRow = R"({"id":11,"memberID":7,"amount":500,"paymentDate":"2024-04-29"})";
const QByteArray entryRow = R"({"id":3,"fundAccountID":2,"amount":-5,"date":"2024-04-29",)"
                            R"("fundAccount":{"id":2,"title":"ملت"}})";

// The decoded value of one query parameter.
QByteArray queryValue(const RecordedRequest& r, const QByteArray& name) {
    // Splitting comes before decoding, so an encoded "&" inside a JSON value does not cut it
    // short. Matching the name together with "=" keeps a longer parameter name from being taken
    // for this one.
    for (const QByteArray& pair : r.query.split('&'))
        if (pair.startsWith(name + "="))
            return QByteArray::fromPercentEncoding(pair.mid(name.size() + 1));
    // A visible text instead of an empty result, so a failed comparison shows that the parameter
    // was absent and not just empty.
    return "(missing)";
}

// The id stays unset, which makes saving it a create. The time is 12:00 on 10/2/1403 in the Jalali
// calendar, that is 29 April 2024; at 3:30 ahead of UTC it appears in the bodies as
// 2024-04-29T08:30:00Z.
Deposit newDeposit() {
    Deposit d;
    d.fundAccountID = 2;
    d.amount = 500000;
    d.paymentDate = JalaliDate(1403, 2, 10, ClockTime{12, 0, 0});
    return d;
}

// The base is constructed before these members, so client and prefs already exist when the
// initializers use them.
struct LedgerFixture : ApiFixture {
    std::shared_ptr<DepositApi> deposits = std::make_shared<DepositApi>(client, prefs);
    std::shared_ptr<IncomeExpenseApi> entries = std::make_shared<IncomeExpenseApi>(client, prefs);
    std::shared_ptr<TransferApi> transfers = std::make_shared<TransferApi>(client, prefs);
};

// Records the fee removals asked of the loans.
class RecordingLoans : public LoanContributionRemover {
public:
    // Pairs of fund id first, loan id second, in the order of the calls.
    QList<std::pair<qint64, qint64>> removed;
    // Sends nothing and only notes the call, so a request count of 0 shows that the removal went
    // to the loan and not to the ledger.
    QCoro::Task<void> deleteLoanContribution(FundId fundId, qint64 loanId) override {
        removed.append({fundId.value(), loanId});
        co_return;
    }
};

} // namespace

// The deposit, income/expense and transfer calls: URLs, bodies, what is read and the stale fallback.
class TestLedgerApi : public QObject {
    Q_OBJECT

private slots:
    void firstPagesSendFilterAndCursor_data();
    void firstPagesSendFilterAndCursor();
    void nextCursorSentBackAsItCame();
    void depositCreateBodies_data();
    void depositCreateBodies();
    void depositCreateNeedsMembers();
    void depositUpdateAndDelete();
    void incomeExpenseWrites();
    void transferWrites();
    void deleteLoanFeeGoesThroughTheLoan();
    void readsUnderTheirKeys();
    void stalePagesFromTheCache();
    void wrongShapeIsNotAnApiFailure();
    void sortAndColumns();
};

// Newest first adds "desc":true to the cursor; oldest first leaves the key out instead of sending
// false. The date key differs by list: "paymentDate" for deposits, "date" for the other two.
void TestLedgerApi::firstPagesSendFilterAndCursor_data() {
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<bool>("newest");
    QTest::addColumn<QByteArray>("filter");
    QTest::addColumn<QByteArray>("cursor");
    // An unset deposit filter still sends its eight keys as null, and the transfer filter its six,
    // while the income/expense filter is an empty object. The order of the keys counts, since the
    // text is compared as a whole.
    const QByteArray eight =
        R"({"id":null,"fundAccountID":null,"member":null,"amount":null,"withdrawal":null,)"
        R"("paymentDate":null,"forDate":null,"trackingCode":null})";
    const QByteArray six = R"({"id":null,"fundAccountFromID":null,"fundAccountToID":null,"amount":null,)"
                           R"("date":null,"trackingCode":null})";
    QTest::newRow("deposits newest") << QByteArray("deposit") << true << eight
                                     << QByteArray(R"({"paymentDate":{},"desc":true})");
    QTest::newRow("deposits oldest") << QByteArray("deposit") << false << eight
                                     << QByteArray(R"({"paymentDate":{}})");
    QTest::newRow("entries newest") << QByteArray("incomeexpense") << true << QByteArray("{}")
                                    << QByteArray(R"({"date":{},"desc":true})");
    QTest::newRow("entries oldest") << QByteArray("incomeexpense") << false << QByteArray("{}")
                                    << QByteArray(R"({"date":{}})");
    QTest::newRow("transfers newest")
        << QByteArray("transfer") << true << six << QByteArray(R"({"date":{},"desc":true})");
    QTest::newRow("transfers oldest")
        << QByteArray("transfer") << false << six << QByteArray(R"({"date":{}})");
}

// The list name picks both the scripted path and the use case. The empty page serves the three
// lists, and the branches check different sides of it: no items for deposits, no next cursor for
// entries.
void TestLedgerApi::firstPagesSendFilterAndCursor() {
    QFETCH(QByteArray, list);
    QFETCH(bool, newest);
    QFETCH(QByteArray, filter);
    QFETCH(QByteArray, cursor);
    LedgerFixture f;
    f.server.reply("GET", "/v1/fund/2/" + list,
                   ScriptedReply::json(200, R"({"data":{"items":[],"nextCursor":null}})"));
    if (list == "deposit") {
        const auto sort = newest ? DepositSortItem::newest : DepositSortItem::oldest;
        QVERIFY(
            runTask(FetchDepositPageUseCase(f.deposits)(FundId(2), DepositFilter{}, firstDepositCursor(sort)))
                .items.isEmpty());
    } else if (list == "incomeexpense") {
        const auto sort = newest ? IncomeExpenseSortItem::newest : IncomeExpenseSortItem::oldest;
        // A "nextCursor" of null in the reply has to read as no cursor, which is how the last page
        // shows itself.
        QVERIFY(!runTask(FetchIncomeExpensePageUseCase(f.entries)(FundId(2), makeIncomeExpenseFilter(),
                                                                  firstIncomeExpenseCursor(sort)))
                     .nextCursor);
    } else {
        const auto sort = newest ? TransferSortItem::newest : TransferSortItem::oldest;
        runTask(
            FetchTransferPageUseCase(f.transfers)(FundId(2), TransferFilter{}, firstTransferCursor(sort)));
    }
    QCOMPARE(f.server.requestCount(), 1);
    QCOMPARE(queryValue(f.last(), "filters"), filter);
    QCOMPARE(queryValue(f.last(), "cursor"), cursor);
}

// The cursor from a reply goes back unchanged, including parts such as "at":"x" that are no valid
// date. Interpreting or rebuilding it on the client would break this.
void TestLedgerApi::nextCursorSentBackAsItCame() {
    LedgerFixture f;
    f.server.reply("GET", depositsPath,
                   ScriptedReply::json(200, R"({"data":{"items":[)" + depositRow +
                                                R"(],"nextCursor":{"paymentDate":{"at":"x","id":11}}}})"));
    const DepositPage first = runTask(f.deposits->fetchDepositPage(
        FundId(2), DepositFilter{}, firstDepositCursor(DepositSortItem::newest)));
    QCOMPARE(first.items.size(), 1);
    // The same scripted reply answers this second fetch; what matters is the cursor in the
    // request, which last() now returns.
    runTask(f.deposits->fetchDepositPage(FundId(2), DepositFilter{}, *first.nextCursor));
    QCOMPARE(queryValue(f.last(), "cursor"), QByteArray(R"({"paymentDate":{"at":"x","id":11}})"));
}

// The number of members decides how the reply is read. With several members no single id applies,
// so the result is 0 and the reply may lack one; with one member the id is taken from the reply,
// here 77.
void TestLedgerApi::depositCreateBodies_data() {
    QTest::addColumn<QList<qint64>>("members");
    QTest::addColumn<std::optional<qint64>>("requestId");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<qint64>("id");
    // The part both bodies share, without its braces, so that the rows can append their own
    // "memberIDs" after it.
    const QByteArray record =
        R"("id":0,"fundAccountID":2,"amount":500000,"paymentDate":"2024-04-29T08:30:00Z")";
    // The request id goes into an object of its own beside "deposit", not inside it. In the next
    // row there is no request id, and the "request" key is gone altogether.
    QTest::newRow("three members with a request: no id read")
        << QList<qint64>{4, 5, 6} << std::optional<qint64>(31) << QByteArray(R"({"data":{}})")
        << R"({"deposit":{)" + record + R"(,"memberIDs":[4,5,6]},"request":{"id":31}})" << qint64(0);
    // A single member is still sent as an array, [4].
    QTest::newRow("one member: the id is read")
        << QList<qint64>{4} << std::optional<qint64>() << QByteArray(R"({"data":{"deposit":{"id":77}}})")
        << R"({"deposit":{)" + record + R"(,"memberIDs":[4]}})" << qint64(77);
}

void TestLedgerApi::depositCreateBodies() {
    QFETCH(QList<qint64>, members);
    QFETCH(std::optional<qint64>, requestId);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, body);
    QFETCH(qint64, id);
    LedgerFixture f;
    f.server.reply("POST", depositsPath, ScriptedReply::json(200, reply));
    QCOMPARE(runTask(SaveDepositUseCase(f.deposits)(FundId(2), newDeposit(), members, requestId)), id);
    QCOMPARE(f.server.requestCount(), 1);
    QCOMPARE(f.last().body, body);
}

// An empty member list is refused before anything is sent, as std::invalid_argument, so it shows
// up as a caller's mistake and not as a server failure.
void TestLedgerApi::depositCreateNeedsMembers() {
    LedgerFixture f;
    expectThrow<std::invalid_argument>(
        SaveDepositUseCase(f.deposits)(FundId(2), newDeposit(), {}, std::nullopt));
    // Has to be checked before the second save, which does send a request.
    QCOMPARE(f.server.requestCount(), 0);
    // One member and a reply without the id: a parse failure, not a silent 0.
    f.server.reply("POST", depositsPath, ScriptedReply::json(200, R"({"data":{}})"));
    expectThrow<ParseError>(SaveDepositUseCase(f.deposits)(FundId(2), newDeposit(), {4}, std::nullopt));
}

// An id of 11 turns the save into a PUT. The empty member list that a create refuses is accepted
// here, and the body has no "memberIDs".
void TestLedgerApi::depositUpdateAndDelete() {
    LedgerFixture f;
    f.server.reply("PUT", depositsPath + "/11", ScriptedReply::json(200, "{}"));
    f.server.reply("DELETE", depositsPath + "/11", ScriptedReply::json(200, "{}"));
    Deposit d = newDeposit();
    d.id = 11;
    d.memberID = 0; // sent without memberID
    // The reply is just "{}", so the 11 returned is the id of the deposit passed in.
    QCOMPARE(runTask(SaveDepositUseCase(f.deposits)(FundId(2), d, {}, std::nullopt)), 11);
    QCOMPARE(f.last().method, QByteArray("PUT"));
    QCOMPARE(
        f.last().body,
        QByteArray(
            R"({"deposit":{"id":11,"fundAccountID":2,"amount":500000,"paymentDate":"2024-04-29T08:30:00Z"}})"));
    runTask(DeleteDepositUseCase(f.deposits)(FundId(2), 11));
    QCOMPARE(f.last().method, QByteArray("DELETE"));
    QVERIFY(f.last().body.isEmpty());
}

// Saves the same entry twice. The first save has no id and sends a POST without an "id" key,
// unlike deposits and transfers, which send "id":0. The second sends a PUT with "id":9.
void TestLedgerApi::incomeExpenseWrites() {
    LedgerFixture f;
    f.server.reply("POST", entriesPath, ScriptedReply::json(200, R"({"data":{"incomeExpense":{"id":9}}})"));
    f.server.reply("PUT", entriesPath + "/9", ScriptedReply::json(200, "{}"));
    IncomeExpense e;
    e.fundAccountID = 2;
    e.title = QStringLiteral("اجاره");
    e.amount = -70000;
    e.date = JalaliDate(1403, 2, 10, ClockTime{12, 0, 0});
    // Storing the returned id in the entry is what makes the second save an update; without it
    // another entry would be created.
    e.id = runTask(SaveIncomeExpenseUseCase(f.entries)(FundId(2), e));
    QCOMPARE(e.id, 9);
    QCOMPARE(f.last().body,
             QStringLiteral(R"({"incomeExpense":{"fundAccountID":2,"title":"اجاره","amount":-70000,)"
                            R"("date":"2024-04-29T08:30:00Z"}})")
                 .toUtf8());
    runTask(SaveIncomeExpenseUseCase(f.entries)(FundId(2), e));
    QCOMPARE(f.last().method, QByteArray("PUT"));
    // Checks just the start of the body, where the id has to come first; the remaining fields were
    // compared in full for the POST.
    QVERIFY(f.last().body.startsWith(R"({"incomeExpense":{"id":9,"fundAccountID":2,)"));
}

// A transfer without an id is created, and its body does contain "id":0. The id 6 returned comes
// from the reply, and the delete then uses it in the path.
void TestLedgerApi::transferWrites() {
    LedgerFixture f;
    f.server.reply("POST", transfersPath, ScriptedReply::json(200, R"({"data":{"transfer":{"id":6}}})"));
    f.server.reply("DELETE", transfersPath + "/6", ScriptedReply::json(200, "{}"));
    Transfer t;
    t.fundAccountFromID = 1;
    t.fundAccountToID = 2;
    t.amount = 900;
    t.date = JalaliDate(1403, 2, 10, ClockTime{12, 0, 0});
    QCOMPARE(runTask(SaveTransferUseCase(f.transfers)(FundId(2), t)), 6);
    QCOMPARE(f.last().body, QByteArray(R"({"transfer":{"id":0,"fundAccountFromID":1,"fundAccountToID":2,)"
                                       R"("amount":900,"date":"2024-04-29T08:30:00Z"}})"));
    runTask(DeleteTransferUseCase(f.transfers)(FundId(2), 6));
    QCOMPARE(f.count("DELETE", transfersPath + "/6"), 1);
}

// The third argument decides where the removal goes. With loan 40 the entry is not deleted
// directly: the loan side is asked, with fund 2 and loan 40, and entry id 3 is not sent. Without a
// loan id the entry itself gets the DELETE.
void TestLedgerApi::deleteLoanFeeGoesThroughTheLoan() {
    LedgerFixture f;
    auto loans = std::make_shared<RecordingLoans>();
    f.server.reply("DELETE", entriesPath + "/3", ScriptedReply::json(200, "{}"));
    DeleteIncomeExpenseUseCase remove(f.entries, loans);
    runTask(remove(FundId(2), 3, qint64(40)));
    QCOMPARE(f.server.requestCount(), 0);
    QCOMPARE(loans->removed, (QList<std::pair<qint64, qint64>>{{2, 40}}));
    runTask(remove(FundId(2), 3, std::nullopt));
    QCOMPARE(f.count("DELETE", entriesPath + "/3"), 1);
    // Still one, so the plain delete did not ask the loan side as well.
    QCOMPARE(loans->removed.size(), 1);
}

// Replies wrap their content under different keys, "statistics" for totals and "incomeExpense" for
// a single entry, and reading under the wrong one would fail. The totals may be negative, as in
// the amount of -20.
void TestLedgerApi::readsUnderTheirKeys() {
    LedgerFixture f;
    f.server.reply("GET", depositsPath + "/statistics",
                   ScriptedReply::json(200, R"({"data":{"statistics":{"count":3,"amount":-20}}})"));
    f.server.reply(
        "GET", entriesPath + "/3",
        ScriptedReply::json(200, R"({"data":{"incomeExpense":{"id":3,"fundAccountID":2,"amount":5,)"
                                 R"("date":"2024-04-29","creator":{"firstName":"a","lastName":"b"}}}})"));
    f.server.reply("GET", transfersPath + "/statistics",
                   ScriptedReply::json(200, R"({"data":{"statistics":{"count":1,"amount":9}}})"));
    DepositFilter filter;
    filter.id = 4;
    QCOMPARE(runTask(GetDepositStatisticsUseCase(f.deposits)(FundId(2), filter)),
             (DepositStatistics{3, -20}));
    // Statistics take the filter but no cursor, so they do not depend on the page being shown.
    QVERIFY(!f.last().query.contains("cursor"));
    // The first 7 characters are {"id":4, enough to show that the filter's id was sent without
    // repeating its null keys.
    QCOMPARE(queryValue(f.last(), "filters").left(7), QByteArray(R"({"id":4)"));
    QCOMPARE(runTask(GetIncomeExpenseUseCase(f.entries)(FundId(2), 3)).audit.creator->lastName,
             QStringLiteral("b"));
    QCOMPARE(runTask(GetTransferStatisticsUseCase(f.transfers)(FundId(2), TransferFilter{})),
             (TransferStatistics{1, 9}));
}

void TestLedgerApi::stalePagesFromTheCache() {
    LedgerFixture f;
    const DepositCursor cursor = firstDepositCursor(DepositSortItem::newest);
    // Built from pageUrl() with the same fund, filter and cursor as the fetch below. The cached
    // page is found by this key, so a difference in any of them would miss it.
    const auto key = cacheKeyOf(f.deposits->pageUrl(FundId(2), DepositFilter{}, cursor));
    f.cache->rows.insert(key, R"({"data":{"items":[)" + depositRow + R"(],"nextCursor":null}})");
    f.connectivity->setConnected(false);
    const ApiException e =
        exactThrow<ApiException>(f.deposits->fetchDepositPage(FundId(2), DepositFilter{}, cursor));
    // Null if the exception carries another type, so it is checked before use. The value is the
    // whole DepositPage, not just its items.
    const auto* stale = std::any_cast<DepositPage>(&e.cached);
    QVERIFY(stale);
    QCOMPARE(stale->items.size(), 1);
    QCOMPARE(stale->items.front().id, 11);
    // Another filter has no cached page: the failure passes unchanged.
    DepositFilter other;
    // Changes the "filters" part of the URL and with it the cache key, so the page stored above is
    // not offered for a different question.
    other.id = 1;
    exactThrow<ConnectionException>(f.deposits->fetchDepositPage(FundId(2), other, cursor));
    // Writes have no fallback.
    exactThrow<ConnectionException>(f.deposits->deleteDeposit(FundId(2), 11));
}

// Both replies are valid JSON with status 200, so neither connection nor server has failed. The
// content lacks something the reader requires, and that must come out as ParseError, which keeps
// it apart from failures that may carry cached data.
void TestLedgerApi::wrongShapeIsNotAnApiFailure() {
    LedgerFixture f;
    f.server.reply("GET", entriesPath,
                   ScriptedReply::json(200, R"({"data":{"items":[{"id":3,"fundAccountID":2,"amount":-5,)"
                                            R"("date":"2024-04-29"}],"nextCursor":null}})"));
    f.server.reply("GET", transfersPath + "/5",
                   ScriptedReply::json(200, R"({"data":{"transfer":{"id":5,"fundAccountFromID":1,)"
                                            R"("fundAccountToID":2,"amount":5,"date":"2024-04-29"}}})"));
    expectThrow<ParseError>(f.entries->fetchIncomeExpensePage(
        FundId(2), makeIncomeExpenseFilter(), firstIncomeExpenseCursor(IncomeExpenseSortItem::newest)));
    expectThrow<ParseError>(f.transfers->fetchTransfer(FundId(2), 5)); // details without "creator"
}

// Reads before anything is stored must give the defaults: newest first, and the default columns
// for entries. Values set later are read back through the matching use case.
void TestLedgerApi::sortAndColumns() {
    LedgerFixture f;
    auto settings = std::make_shared<PrefsSettingsStore>(f.prefs);
    QCOMPARE(GetDepositSortUseCase(f.deposits)(), DepositSortItem::newest);
    // Saved before the sort is set, so the sort below is stored with the flag on.
    runTask(settings->saveSaveSortFlag(true));
    runTask(SetTransferSortUseCase(f.transfers, settings)(TransferSortItem::oldest));
    // Oldest first is stored as the number 1, so settings already saved depend on that value
    // keeping its meaning.
    QCOMPARE(f.prefs->getInt(QStringLiteral("sortTransfer")), 1);
    QCOMPARE(GetTransferSortUseCase(f.transfers)(), TransferSortItem::oldest);
    QCOMPARE(GetIncomeExpenseColumnsUseCase(f.entries)(), defaultColumns<IncomeExpenseList>());
    // Columns are saved as a list of their titles, and a list with a single title comes back as it
    // was.
    runTask(SetDepositColumnsUseCase(f.deposits)(QStringList{QStringLiteral("مبلغ")}));
    QCOMPARE(GetDepositColumnsUseCase(f.deposits)(), QStringList{QStringLiteral("مبلغ")});
}

PELVORA_GUILESS_TEST(TestLedgerApi)
#include "tst_ledger_api.moc"
