// The request search's pure half: the fields from a filter and the filter from the fields.
#include "features/requests/search/request_search_body.h"
#include "model/requests/request_words.h"

#include <QtTest>

using namespace pelvora;

// Checks the conversion between a request filter and the texts and lists of the search form in
// both directions, without any widget or repository. One test builds a filter from fields and
// compares its JSON and its local matching; the other goes from filter to fields, back again, and
// then clears. The request type is not among the fields, so it has to come from the filter passed
// alongside them.
class TestRequestSearchBody : public QObject {
    Q_OBJECT
private slots:
    void filterOfTheFields_data() {
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("json");
        QTest::newRow("both dates empty") << QStringList{} << QString() << QString() << R"({"type":["وام"]})";
        QTest::newRow("only to") << QStringList{} << QString() << QStringLiteral("1403/02/10")
                                 << R"({"type":["وام"],"createdAt":[null,"to"]})";
        // Choosing every status restricts nothing, so the status key is left out, just as with no
        // choice.
        QTest::newRow("all three statuses sent as none")
            << requeststatus::all() << QString() << QString() << R"({"type":["وام"]})";
        QTest::newRow("one status") << QStringList{requeststatus::pending} << QString() << QString()
                                    << R"({"type":["وام"],"status":["در انتظار پاسخ"]})";
    }
    void filterOfTheFields() {
        QFETCH(QStringList, statuses);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, json);
        RequestFilter incoming;
        incoming.type = {requesttype::loan};
        const RequestFilter built = buildRequestFilter({statuses, {}, from, to}, incoming);
        // The upper date's text is replaced by "to" so that the expected JSON does not depend on
        // how a date is written; the date itself is checked below.
        Json sent = toJson(built);
        if (sent.contains("createdAt") && sent["createdAt"][1].is_string())
            sent["createdAt"][1] = "to";
        // Compares the dumped text, so the order of the keys counts too.
        QCOMPARE(QString::fromStdString(sent.dump()), json);
        if (!to.isEmpty()) {
            QVERIFY(built.createdAt && !built.createdAt->from);
            // The end day is included whole: 1403/02/10 becomes 23:59:59 of that day.
            QCOMPARE(*built.createdAt->to, JalaliDate(1403, 2, 10, ClockTime{23, 59, 59}));
        }
        // Every status chosen still matches every row locally.
        FundRequest rejected;
        rejected.type = requesttype::loan;
        rejected.status = requeststatus::rejected;
        // With only pending chosen the rejected request must not match; with none or all three it
        // must.
        QCOMPARE(requestMatchesFilter(rejected, built), statuses.isEmpty() || statuses.size() == 3);
    }

    void fieldsOfAFilterAndClear() {
        RequestFilter filter;
        filter.type = {requesttype::deposit, requesttype::join};
        filter.status = QStringList{requeststatus::approved};
        filter.createdBy = makeMemberBrief(3, PersonName{QStringLiteral("علی"), QStringLiteral("نوری")});
        // Midnight matters for the round trip: the field keeps only 1403/01/05, and another time
        // of day would be lost.
        filter.createdAt = CreatedAtRange{JalaliDate(1403, 1, 5, ClockTime{0, 0, 0}), std::nullopt};
        const RequestSearchInput input = requestSearchInput(filter);
        QCOMPARE(input.statuses, QStringList{requeststatus::approved});
        QCOMPARE(input.requester.size(), 1);
        QCOMPARE(input.createdFrom, QStringLiteral("1403/01/05"));
        QVERIFY(input.createdTo.isEmpty());
        // Searching again with the same fields gives the same filter back.
        const RequestFilter again = buildRequestFilter(input, filter);
        QCOMPARE(again.type, filter.type);
        QCOMPARE(again.createdBy->id, 3);
        QCOMPARE(again.createdAt->from, filter.createdAt->from);
        // Clearing keeps the type chips alone.
        const RequestFilter cleared = clearedRequestFilter(filter);
        QCOMPARE(cleared.type, filter.type);
        QVERIFY(!cleared.status && !cleared.createdBy && !cleared.createdAt);
    }
};

PELVORA_TEST(TestRequestSearchBody)
#include "tst_request_search_body.moc"
