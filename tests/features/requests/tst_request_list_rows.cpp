// The request list without widgets: the rights of a row over access, type, status, ownership, invitation
// and the 72-hour window; the row menu; where a new row goes; what answers and deletes do to the count and
// the fund's pending counter.
#include "core/l10n/money.h"
#include "features/requests/list/request_list_rows.h"
#include "features/requests/request_texts.h"
#include "model/loans/loan_words.h"
#include "model/requests/request_words.h"
#include "ui_kit/feedback/kit_texts.h"

#include <QtTest>

#include <limits>

using namespace pelvora;

namespace {

namespace rtx = request_texts;

// The two ids must differ: ownership in these tests is decided by comparing a row's creator with
// the session's id.
constexpr qint64 me = 5;
constexpr qint64 other = 9;
// The present is a fixed value handed to the rights function, so the 72-hour cases do not depend
// on the clock of the machine.
const QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

// Letters other than w and r, not just n, mean no access.
AccessLevel levelOf(QChar c) {
    return c == QLatin1Char('w')   ? AccessLevel::readWrite
           : c == QLatin1Char('r') ? AccessLevel::read
                                   : AccessLevel::none;
}

// "rmdlu", each letter n, r or w.
FundPermissions permissionsOf(const QString& levels) {
    // The position of a letter picks the section, and five letters are read without a length
    // check, so a shorter string is out of range. "wnwnn" gives write access to requests and
    // deposits and nothing else.
    FundPermissions p;
    p.requests = levelOf(levels[0]);
    p.members = levelOf(levels[1]);
    p.deposits = levelOf(levels[2]);
    p.loans = levelOf(levels[3]);
    p.loanTurns = levelOf(levels[4]);
    return p;
}

// Rows start as pending deposits created by someone else and answered by nobody. A test that needs
// ownership, an invitation or an answer sets those fields itself.
FundRequestItem requestRow(qint64 id, const QString& type = requesttype::deposit,
                           const QString& status = requeststatus::pending) {
    FundRequestItem row;
    row.id = id;
    row.type = type;
    row.status = status;
    row.createdBy = other;
    row.createdAt = JalaliDate(1403, 2, 1, ClockTime{9, 0, 0});
    return row;
}

// The ids keep the order given, so the caller must list them in the sort order the test assumes.
QList<FundRequestItem> rowsWithIds(const QList<qint64>& ids) {
    QList<FundRequestItem> rows;
    for (qint64 id : ids)
        rows << requestRow(id);
    return rows;
}

RequestFilter statusFilter(const QString& status) {
    RequestFilter filter;
    filter.status = QStringList{status};
    return filter;
}

} // namespace

class TestRequestListRows : public QObject {
    Q_OBJECT
private slots:
    void rightsOfARow_data() {
        QTest::addColumn<QString>("levels");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("invitation");
        QTest::addColumn<int>("answeredHoursAgo"); // answered by the user; 0: by someone else
        QTest::addColumn<QString>("rights");       // respond edit editIsResponse remove, as 0/1

        const QString dep = requesttype::deposit;
        const QString wdr = requesttype::withdrawal;
        const QString loan = requesttype::loan;
        const QString inst = requesttype::installment;
        const QString join = requesttype::join;
        const QString pending = requeststatus::pending;
        const QString approved = requeststatus::approved;
        const QString rejected = requeststatus::rejected;
        // Own view (r none): deletes every row, edits every pending row but a join request.
        QTest::newRow("own view pending deposit")
            << "nnnnn" << dep << pending << true << false << 0 << "0101";
        QTest::newRow("own view pending of another")
            << "nnnnn" << loan << pending << false << false << 0 << "0101";
        // Compared with the deposit above, the edit right is gone while the removal stays: a join
        // request is never edited, even by its creator.
        QTest::newRow("own view own join") << "nnnnn" << join << pending << true << false << 0 << "0001";
        // The answer is the user's own and one hour old, yet it cannot be edited: without access
        // to requests, only the removal is left.
        QTest::newRow("own view answered") << "nnnnn" << dep << approved << true << false << 1 << "0001";
        // r read: cancels and edits only their own pending rows, never answers.
        QTest::newRow("read own pending") << "rwwww" << wdr << pending << true << false << 0 << "0101";
        QTest::newRow("read other pending") << "rwwww" << dep << pending << false << false << 0 << "0000";
        QTest::newRow("read own join") << "rwwww" << join << pending << true << false << 0 << "0001";
        // This differs from the row above only in being an invitation, and that takes away the
        // cancel as well.
        QTest::newRow("read own invitation") << "rwwww" << join << pending << true << true << 0 << "0000";
        // With read access the creator's rights end once the row is answered, unlike in the own
        // view, where removal stays.
        QTest::newRow("read answered own") << "rwwww" << dep << approved << true << false << 1 << "0000";
        // r readWrite: answers by the type's section.
        QTest::newRow("deposit with d") << "wnwnn" << dep << pending << false << false << 0 << "1000";
        // Write access to the other four sections does not help: a deposit is answered through the
        // deposits section alone.
        QTest::newRow("deposit without d") << "wwnww" << dep << pending << false << false << 0 << "0000";
        QTest::newRow("withdrawal with d") << "wnwnn" << wdr << pending << false << false << 0 << "1000";
        // A loan request can be answered with write access to loans or to loan turns; this row and
        // the next two try one, the other and neither.
        QTest::newRow("loan with u only") << "wnnnw" << loan << pending << false << false << 0 << "1000";
        QTest::newRow("loan with l only") << "wnnwn" << loan << pending << false << false << 0 << "1000";
        QTest::newRow("loan without l, u") << "wwwnn" << loan << pending << false << false << 0 << "0000";
        QTest::newRow("installment with l") << "wnnwn" << inst << pending << false << false << 0 << "1000";
        // Loan turns are enough for a loan but not for an installment, which needs access to
        // loans.
        QTest::newRow("installment with u only")
            << "wnnnw" << inst << pending << false << false << 0 << "0000";
        QTest::newRow("join with m") << "wwnnn" << join << pending << false << false << 0 << "1000";
        QTest::newRow("join without m") << "wnwww" << join << pending << false << false << 0 << "0000";
        // The manager who sent the invitation can withdraw it but not answer it. Without access to
        // members, as in the next row, even the withdrawal is gone, although the row is their own.
        QTest::newRow("invitation with m") << "wwnnn" << join << pending << true << true << 0 << "0001";
        QTest::newRow("invitation without m") << "wnwww" << join << pending << true << true << 0 << "0000";
        // Ownership and the section's access work apart: lacking deposits, the user cannot answer
        // the row but may still edit and cancel it as its creator.
        QTest::newRow("own pending without d") << "wnnnn" << dep << pending << true << false << 0 << "0101";
        // Answered rows: deleted; the answer edited by its responder within 72 hours only.
        QTest::newRow("answer inside 72 h") << "wnwnn" << dep << approved << false << false << 71 << "0111";
        // At 73 hours the edit is gone and the removal stays; the row before it, at 71 hours, has
        // both.
        QTest::newRow("answer outside 72 h") << "wnwnn" << dep << rejected << false << false << 73 << "0001";
        // The answer is one hour old, well inside the window, so the missing edit is due to the
        // responder being someone else.
        QTest::newRow("answer of another") << "wnwnn" << dep << approved << false << false << 0 << "0001";
        // Having given the answer is not enough: editing it needs the same section access as
        // giving it, here deposits.
        QTest::newRow("answer without d") << "wnnww" << dep << approved << false << false << 1 << "0001";
        QTest::newRow("loan answer with u") << "wnnnw" << loan << rejected << false << false << 1 << "0111";
        QTest::newRow("installment answer, u")
            << "wnnnw" << inst << approved << false << false << 1 << "0001";
        QTest::newRow("join answer never edited")
            << "wwwww" << join << approved << false << false << 1 << "0001";
    }
    void rightsOfARow() {
        QFETCH(QString, levels);
        QFETCH(QString, type);
        QFETCH(QString, status);
        QFETCH(bool, own);
        QFETCH(bool, invitation);
        QFETCH(int, answeredHoursAgo);
        QFETCH(QString, rights);
        FundRequestItem row = requestRow(1, type, status);
        row.createdBy = own ? me : other;
        // A join request is an invitation when it is made for a user other than its creator; 77
        // matches neither id used in these tests. Other types leave this field unset.
        if (type == requesttype::join)
            row.createdFor = invitation ? 77 : row.createdBy;
        if (status != requeststatus::pending) {
            // Zero in the column means another responder, not the present moment: max turns it
            // into one hour, so that such a row stays inside the window and only the responder
            // differs.
            const QDateTime at = now.addSecs(-3600 * std::max(answeredHoursAgo, 1));
            // The conversion expects local time while the fixed present is in UTC, so the moment
            // is converted first; otherwise the hours would be off by the zone's offset.
            row.respondedAt = jalaliFromLocal(at.toLocalTime());
            row.respondedBy = answeredHoursAgo > 0 ? me : other;
        }
        const FundPermissions p = permissionsOf(levels);
        // The own view is not a column of its own: it follows from the access levels, as the
        // opposite of the manager view.
        const RequestRowRights got = requestRowRights(row, p, me, !isRequestManagerView(p), now);
        // The four flags are joined in the order of the "rights" column, so "0111" reads as no
        // answer, an edit, that edit being of the response, and removal.
        const QString shown = QString::number(got.respond) + QString::number(got.edit) +
                              QString::number(got.editIsResponse) + QString::number(got.remove);
        QCOMPARE(shown, rights);
    }

    // A session without an id never owns a row, nor does a row without a creator.
    void ownershipNeedsBothIds() {
        // A creator id of 0 stands for no creator. Read access gives no rights over other people's
        // rows, so whatever right appears here can come from ownership alone.
        FundRequestItem row = requestRow(1);
        row.createdBy = 0;
        const FundPermissions reader = permissionsOf(QStringLiteral("rwwww"));
        // The case to guard is a missing session id being read as 0 and so matching the row's 0.
        QCOMPARE(requestRowRights(row, reader, std::nullopt, false, now), RequestRowRights{});
        QCOMPARE(requestRowRights(row, reader, me, false, now), RequestRowRights{});
        row.createdBy = me;
        QCOMPARE(requestRowRights(row, reader, std::nullopt, false, now), RequestRowRights{});
        // The same row and access do give the edit once both ids are present, which shows that the
        // empty results above come from the missing ids.
        QVERIFY(requestRowRights(row, reader, me, false, now).edit);
    }

    void menuEntriesAndLabels() {
        const FundPermissions all = permissionsOf(QStringLiteral("wwwww"));
        FundRequestItem loan = requestRow(1, requesttype::loan);
        RequestRowRights rights = requestRowRights(loan, all, me, false, now);
        using E = RequestMenuEntry;
        // With access to loans and to loan turns, a loan has two ways to be approved. The row
        // belongs to someone else, so there is no edit or cancel and no gap.
        QCOMPARE(requestMenuEntries(loan, all, rights, rights.edit),
                 (QList<std::optional<E>>{E::approveLoan, E::approveTurn, E::reject}));
        // The approvals follow the sections: with loan turns alone, the loan approval disappears
        // and the turn approval stays.
        const FundPermissions turnsOnly = permissionsOf(QStringLiteral("wnnnw"));
        QCOMPARE(
            requestMenuEntries(loan, turnsOnly, requestRowRights(loan, turnsOnly, me, false, now), false),
            (QList<std::optional<E>>{E::approveTurn, E::reject}));
        FundRequestItem join = requestRow(2, requesttype::join);
        // Made for its own creator, the request is not an invitation; left unset, it could not be
        // answered and the menu would lack the approvals.
        join.createdFor = join.createdBy;
        rights = requestRowRights(join, all, me, false, now);
        // Approving a join request offers two entries, picking a member or adding one, in place of
        // the plain approval.
        QCOMPARE(requestMenuEntries(join, all, rights, rights.edit),
                 (QList<std::optional<E>>{E::approvePickMember, E::approveAddMember, E::reject}));
        // Own pending row of a manager: answers, a gap, the edit, then the cancel.
        FundRequestItem mine = requestRow(3);
        mine.createdBy = me;
        // The rights are worked out again after the owner is set; the earlier ones belong to
        // another row.
        rights = requestRowRights(mine, all, me, false, now);
        QCOMPARE(requestMenuEntries(mine, all, rights, rights.edit),
                 (QList<std::optional<E>>{E::approve, E::reject, std::nullopt, E::edit, E::remove}));
        // The edit no longer offered at the tap: the gap goes before the delete.
        QCOMPARE(requestMenuEntries(mine, all, rights, false),
                 (QList<std::optional<E>>{E::approve, E::reject, std::nullopt, E::remove}));
        // The same entry has two titles: a pending request is cancelled, an answered one is
        // removed. A pending join request also reads as removed when the last argument is true.
        QCOMPARE(requestMenuEntryTitle(E::remove, mine, false), rtx::cancelRequest);
        FundRequestItem answered = requestRow(4, requesttype::deposit, requeststatus::rejected);
        QCOMPARE(requestMenuEntryTitle(E::remove, answered, false), kit_texts::remove);
        FundRequestItem ownJoin = requestRow(5, requesttype::join);
        QCOMPARE(requestMenuEntryTitle(E::remove, ownJoin, true), kit_texts::remove);
        QCOMPARE(requestMenuEntryTitle(E::remove, ownJoin, false), rtx::cancelRequest);
    }

    void requesterAndResponderCells() {
        FundRequestItem row = requestRow(1);
        DepositRequestContent deposit;
        // Three members and no creator: the cell names the first and counts the other 2.
        deposit.members = {{1, 10, QStringLiteral("علی"), QStringLiteral("رضایی")},
                           {2, 11, QStringLiteral("سارا"), QStringLiteral("نوری")},
                           {3, 12, QStringLiteral("نیما"), QStringLiteral("کاظمی")}};
        deposit.amount = -1000000;
        row.depositContent = deposit;
        QCOMPARE(requestRequesterText(row), QStringLiteral("علی رضایی و 2 عضو دیگر"));
        // A creator's name, once present, wins over the members of the content.
        row.creator = UserName{QStringLiteral("مینا"), QStringLiteral("صدری")};
        QCOMPARE(requestRequesterText(row), QStringLiteral("مینا صدری"));
        FundRequestItem join = requestRow(2, requesttype::join);
        // With neither a creator nor content to take a name from, a join request falls back to
        // "you".
        QCOMPARE(requestRequesterText(join), rtx::you);
        // A pending row has no responder, so the cell is empty; the fallbacks below start once the
        // status is no longer pending.
        QCOMPARE(requestResponderText(join), QString());
        join.status = requeststatus::approved;
        // Approved but with no name and no invited user on the row, the cell shows a general
        // wording.
        QCOMPARE(requestResponderText(join), rtx::pelvoraUser);
        User invited;
        // The number is stored with the country prefix 98 and shown in the local form, with 0 in
        // its place.
        invited.mobile = 989121234567;
        join.createdForUser = invited;
        QCOMPARE(requestResponderText(join), QStringLiteral("09121234567"));
        // A responder with an empty first name is passed over and the mobile number stays; the
        // next case has a first name without a last name, and that is used.
        join.responder = UserName{QString(), QStringLiteral("x")};
        QCOMPARE(requestResponderText(join), QStringLiteral("09121234567"));
        join.responder = UserName{rtx::you, QString()};
        QCOMPARE(requestResponderText(join), rtx::you);
        // The withdrawal's amount shows unsigned, with the total of its three members.
        const ListRowContent content = requestRowContent(row, true, {Currency::rial, true, {}});
        QStringList details;
        for (const ListRowDetail& d : content.details)
            details << d.label + QLatin1Char('=') + d.value.value_or(QStringLiteral("-"));
        QVERIFY2(
            details.contains(kit_texts::amount + QLatin1Char('=') + formatMoney(Currency::rial, 1000000)),
            qPrintable(details.join('|')));
        // The total is the amount of one member times their count: 1,000,000 × 3.
        QVERIFY(details.contains(rtx::totalAmount + QLatin1Char('=') + formatMoney(Currency::rial, 3000000)));
        QVERIFY(!content.hasActions);
    }

    // A deposit request's amount at the ends of the range: shown by its size, the total only when it fits.
    void depositAmountsAtTheEnds_data() {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<int>("members");
        QTest::addColumn<QString>("amountText");
        QTest::addColumn<QString>("totalText"); // "-": the line shows no value; empty: no line
        const QString rials = QStringLiteral(" ریال");
        // One member gets no total line at all, which the empty string stands for; this is
        // different from a line without a value.
        QTest::newRow("smallest, one member")
            << std::numeric_limits<qint64>::min() << 1 << QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۸") + rials
            << QString();
        // Twice this amount does not fit in qint64. The total line stays, but without a value, so
        // no wrapped number is shown.
        QTest::newRow("smallest, two members")
            << std::numeric_limits<qint64>::min() << 2 << QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۸") + rials
            << QStringLiteral("-");
        QTest::newRow("largest, two members")
            << std::numeric_limits<qint64>::max() << 2 << QStringLiteral("۹٬۲۲۳٬۳۷۲٬۰۳۶٬۸۵۴٬۷۷۵٬۸۰۷") + rials
            << QStringLiteral("-");
        // Zero is a real total: 0 × 3 is shown as 0 and must not be taken for a missing value.
        QTest::newRow("zero, three members")
            << qint64(0) << 3 << QStringLiteral("۰") + rials << QStringLiteral("۰") + rials;
    }
    void depositAmountsAtTheEnds() {
        QFETCH(qint64, amount);
        QFETCH(int, members);
        QFETCH(QString, amountText);
        QFETCH(QString, totalText);
        FundRequestItem row = requestRow(1);
        DepositRequestContent deposit;
        // Only the number of members matters to the total, so they share one name and differ in
        // their ids.
        for (int i = 0; i < members; ++i)
            deposit.members << RequestMemberRef{i + 1, 10 + i, QStringLiteral("علی"),
                                                QStringLiteral("رضایی")};
        deposit.amount = amount;
        row.depositContent = deposit;
        // The amount and total lines must be the same in both layouts, so one expectation serves
        // the two passes.
        for (const bool wide : {false, true}) {
            QStringList details;
            // Other details are skipped so that a change to them does not break this test; a
            // missing value is written as "-" to keep it apart from a missing line.
            for (const ListRowDetail& d : requestRowContent(row, wide, {Currency::rial, true, {}}).details)
                if (d.label == kit_texts::amount || d.label == rtx::totalAmount)
                    details << d.label + QLatin1Char('=') + d.value.value_or(QStringLiteral("-"));
            QStringList expected{kit_texts::amount + QLatin1Char('=') + amountText};
            if (!totalText.isEmpty())
                expected << rtx::totalAmount + QLatin1Char('=') + totalText;
            // Comparing whole lists also checks that the amount comes before the total and that no
            // total appears for one member.
            QCOMPARE(details, expected);
        }
    }

    // A loan's amount: an emergency one is followed by the small grey pill "اضطراری", an ordinary one by
    // nothing; the amount text is the amount alone either way.
    void loanAmountAndItsPill_data() {
        QTest::addColumn<QString>("loanType");
        QTest::addColumn<bool>("pill");
        QTest::newRow("emergency") << QStringLiteral("اضطراری") << true;
        QTest::newRow("ordinary") << QStringLiteral("عادی") << false;
    }
    void loanAmountAndItsPill() {
        QFETCH(QString, loanType);
        QFETCH(bool, pill);
        FundRequestItem row = requestRow(4, requesttype::loan);
        row.loanContent = LoanRequestContent{
            {2, 10, QStringLiteral("علی"), QStringLiteral("رضایی")}, loanType, 3'000'000, std::nullopt};
        const ListRowContent content = requestRowContent(row, false, {Currency::rial, true, {}});
        const auto amount = std::find_if(content.details.begin(), content.details.end(),
                                         [](const ListRowDetail& d) { return d.label == kit_texts::amount; });
        // The check must come before the iterator is used: on failure it leaves the function, so
        // the end of the list is never dereferenced.
        QVERIFY(amount != content.details.end());
        QCOMPARE(amount->value, std::optional<QString>(formatMoney(Currency::rial, 3'000'000)));
        QCOMPARE(amount->pill.has_value(), pill);
        // The pill is read only when one is expected, since the ordinary loan has none. The
        // colours are alpha first: opaque white text on opaque grey.
        if (pill) {
            QCOMPARE(amount->pill->text, loanwords::emergency);
            QCOMPARE(amount->pill->pixelSize, 9);
            QCOMPARE(amount->pill->textColor, 0xFFFFFFFFu);
            QCOMPARE(amount->pill->background, 0xFF666666u);
        }
    }

    // A join row that names no user it is for counts as made for another user (an invitation): it is
    // never answered from the list, and its cancel leaves the pending counter alone; one made for its
    // creator is answered and counted.
    void joinWithoutCreatedFor() {
        FundRequestItem row = requestRow(1, requesttype::join);
        row.createdFor.reset();
        // Write access to requests and members would allow answering a normal join request, so the
        // refusal below comes from the unset field.
        const FundPermissions p = permissionsOf(QStringLiteral("wwnnn"));
        const RequestRowRights rights = requestRowRights(row, p, me, false, now);
        QVERIFY(!rights.respond);
        QVERIFY(rights.remove);
        // The last argument says the list is a manager's, where removing a pending row would
        // otherwise lower the counter by 1.
        QCOMPARE(removedRequest(0, row, true).pendingDelta, 0);
        row.createdFor = row.createdBy;
        QVERIFY(requestRowRights(row, p, me, false, now).respond);
        QCOMPARE(removedRequest(0, row, true).pendingDelta, -1);
    }

    void placeNewRequest_data() {
        QTest::addColumn<QList<qint64>>("loaded");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<int>("sort");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("index"); // -1: not inserted
        QTest::newRow("newest top") << QList<qint64>{9, 7, 5} << false << 0 << qint64(10) << 0;
        QTest::newRow("newest between") << QList<qint64>{9, 7, 5} << false << 0 << qint64(8) << 1;
        // Request 3 belongs after 5, but the pages still to load may hold rows between them, such
        // as 4. Its place is unknown, so it is not inserted.
        QTest::newRow("newest beyond, pages remain")
            << QList<qint64>{9, 7, 5} << false << 0 << qint64(3) << -1;
        QTest::newRow("newest beyond, all loaded") << QList<qint64>{9, 7, 5} << true << 0 << qint64(3) << 3;
        // Sorted oldest first, 6 comes after the last row and nothing is left to load, so it goes
        // to index 3, the end. With pages remaining, as in the next case, it would wait.
        QTest::newRow("oldest end, all loaded") << QList<qint64>{1, 3, 5} << true << 1 << qint64(6) << 3;
        QTest::newRow("oldest end, pages remain") << QList<qint64>{1, 3, 5} << false << 1 << qint64(6) << -1;
        QTest::newRow("oldest between") << QList<qint64>{1, 3, 5} << false << 1 << qint64(2) << 1;
        // In an empty list that is fully loaded, the first row goes to index 0.
        QTest::newRow("empty list loaded") << QList<qint64>{} << true << 0 << qint64(4) << 0;
    }
    void placeNewRequest() {
        QFETCH(QList<qint64>, loaded);
        QFETCH(bool, complete);
        QFETCH(int, sort);
        QFETCH(qint64, id);
        QFETCH(int, index);
        // The namespace must be written out: inside the class, the slot of the same name hides the
        // function under test. Sort 0 is newest first and 1 is oldest first.
        const RequestListChange change = pelvora::placeNewRequest(
            rowsWithIds(loaded), complete, requestRow(id), {}, static_cast<RequestSortItem>(sort), true);
        QCOMPARE(change.insertAt, index < 0 ? std::nullopt : std::optional<int>(index));
        QCOMPARE(change.countDelta, 1); // counted even when its page is not loaded yet
        QCOMPARE(change.pendingDelta, 1);
    }

    void newRowCounters() {
        const QList<FundRequestItem> rows = rowsWithIds({9, 7});
        // The filter lets through loans only, while the new row is a deposit.
        RequestFilter loans;
        loans.type = QStringList{requesttype::loan};
        // Not matching: not shown, not counted, yet still waiting for an answer.
        RequestListChange change =
            pelvora::placeNewRequest(rows, true, requestRow(10), loans, RequestSortItem::newest, true);
        // The fields are, in order, the index to insert at, the index to refresh, the index to
        // remove, the change of the count and that of the pending counter.
        QCOMPARE(change, (RequestListChange{std::nullopt, std::nullopt, std::nullopt, 0, 1}));
        // An invitation is counted in the list, never in the pending counter.
        FundRequestItem invitation = requestRow(11, requesttype::join);
        // The creator is 9, so a request made for 0 is for someone else and counts as an
        // invitation.
        invitation.createdFor = 0;
        change = pelvora::placeNewRequest(rows, true, invitation, {}, RequestSortItem::newest, true);
        QCOMPARE(change, (RequestListChange{0, std::nullopt, std::nullopt, 1, 0}));
        // The own view leaves the counter alone.
        change = pelvora::placeNewRequest(rows, true, requestRow(12), {}, RequestSortItem::newest, false);
        // The row itself is the same kind that raised the counter before; only the last argument,
        // the manager view, is now off.
        QCOMPARE(change.pendingDelta, 0);
    }

    void answersAndDeletes() {
        FundRequestItem approved = requestRow(7);
        // The function changes the row in place: it sets the status, the responder's id and a name
        // that reads as "you".
        markRequestApproved(approved, me, JalaliDate(1403, 2, 2, ClockTime{8, 0, 0}));
        QCOMPARE(approved.responder, requestYouName());
        QCOMPARE(approved.respondedBy, std::optional<qint64>(me));
        // Under "در انتظار پاسخ" only, an approved row leaves: count −1, pending −1.
        QCOMPARE(pelvora::refreshAnsweredRow(2, approved, statusFilter(requeststatus::pending)),
                 (RequestListChange{std::nullopt, std::nullopt, 2, -1, -1}));
        // Without a filter the row stays at index 2 and is only refreshed. The count does not
        // move, but the pending counter still drops, because the request has been answered.
        QCOMPARE(pelvora::refreshAnsweredRow(2, approved, {}),
                 (RequestListChange{std::nullopt, 2, std::nullopt, 0, -1}));
        // A response changed from approved to rejected under an approved-only filter leaves; pending stays.
        FundRequestItem rejected = approved;
        rejected.status = requeststatus::rejected;
        QCOMPARE(refreshEditedResponse(1, rejected, statusFilter(requeststatus::approved)),
                 (RequestListChange{std::nullopt, std::nullopt, 1, -1, 0}));
        // Here the new status fits the filter, so the row is refreshed in place. The pending
        // counter stays at 0 in both cases: it already dropped at the first answer.
        QCOMPARE(refreshEditedResponse(1, rejected, statusFilter(requeststatus::rejected)),
                 (RequestListChange{std::nullopt, 1, std::nullopt, 0, 0}));
        // Deletes: the pending counter drops for a manager's pending non-invitation row only.
        QCOMPARE(removedRequest(0, requestRow(1), true).pendingDelta, -1);
        QCOMPARE(removedRequest(0, requestRow(1), false).pendingDelta, 0);
        // An answered row has already left the pending counter, so deleting it must not lower it a
        // second time.
        QCOMPARE(removedRequest(0, approved, true).pendingDelta, 0);
        FundRequestItem invitation = requestRow(3, requesttype::join);
        // Made for 44 by user 9, this is an invitation: it leaves the list and the count, but it
        // was never in the pending counter.
        invitation.createdFor = 44;
        QCOMPARE(removedRequest(0, invitation, true),
                 (RequestListChange{std::nullopt, std::nullopt, 0, -1, 0}));
    }

    void pendingCountFollowsOnlyFreshReplies() {
        // The second number is the pending count; the first does not affect the result. A reply
        // that lacks it, or one that is not fresh, gives no value, so a caller can keep what it
        // has instead of reading 0.
        QCOMPARE(pendingCountOf({4, 3}, true), std::optional<qint64>(3));
        QCOMPARE(pendingCountOf({4, std::nullopt}, true), std::nullopt);
        QCOMPARE(pendingCountOf({4, 3}, false), std::nullopt);
    }
};

PELVORA_TEST(TestRequestListRows)
#include "tst_request_list_rows.moc"
