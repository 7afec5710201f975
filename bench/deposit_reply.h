/*
 * Builds a deposit list reply as one JSON string, with ids 1 to 1000 and a cursor that names the
 * last of them.
 */
#pragma once

#include <QByteArray>

// The reply body of a page of 1,000 deposit rows as the server sends it (one withdrawal in ten).
inline QByteArray thousandDepositsReply() {
    QByteArray out = R"({"data":{"items":[)";
    for (int i = 1; i <= 1000; ++i) {
        if (i > 1)
            out += ',';
        const QByteArray n = QByteArray::number(i);
        // Rows 10, 20 and so on carry -5000000 and leave out forDate; the other 900 carry 2000000
        // and two dates.
        const bool withdrawal = i % 10 == 0;
        // Member ids cycle through 1 to 50: row 49 has member 50, row 50 member 1.
        out += R"({"id":)" + n + R"(,"fundAccountID":2,"memberID":)" + QByteArray::number(i % 50 + 1) +
               R"(,"amount":)" + (withdrawal ? QByteArray("-5000000") : QByteArray("2000000")) +
               R"(,"paymentDate":"2024-04-29T08:30:00Z",)" +
               (withdrawal ? QByteArray() : QByteArray(R"("forDate":["2024-03-20","2024-04-20"],)")) +
               R"("trackingCode":"DP)" + n +
               R"(","description":"واریز ماهانه سپرده",)"
               R"("createdAt":"2024-04-29T09:00:00Z","createdBy":1,)"
               R"("fundAccount":{"id":2,"title":"حساب پس‌انداز","bankID":2},)"
               R"("member":{"membershipNumber":)" +
               n + R"(,"profile":{"firstName":"مریم","lastName":"احمدی"}}})";
    }
    return out + R"(],"nextCursor":{"paymentDate":{"v":"2024-04-29T08:30:00Z","id":1000},"desc":true}}})";
}
