// The member lists without widgets: where a row changed by a deposit or a loan goes, what leaves the totals
// when it leaves the filter, the row menus by access, the withdrawal date rule, the rows and the tel address.
#include "features/members/lists/member_list_rows.h"
#include "features/members/member_texts.h"
#include "support/harness/metatypes.h"

#include <QtTest>

using namespace pelvora;

namespace {

// Builds the smallest row the list functions need: an id, a membership day, a name and figures.
// The last covered month stays unset and the deferred installment count is 0, so a test that needs
// either sets it on the returned row.
MemberListItem member(qint64 id, qint64 deposit, qint64 loanBalance = 0) {
    MemberListItem row;
    row.id = id;
    row.membershipDate = JalaliDate(1400, 5, 10);
    // The initialiser is positional: deposit, last covered month, loan balance, deferred
    // installment count. Swapping the two amounts would still compile.
    row.statistics = MemberRowStatistics{deposit, std::nullopt, loanBalance, 0};
    MemberProfile profile;
    profile.firstName = QStringLiteral("علی");
    profile.lastName = QStringLiteral("رضایی %1").arg(id);
    row.profile = profile;
    return row;
}

// "id:deposit id:deposit ..." in list order.
QList<MemberListItem> membersOf(const QString& text) {
    // The one number of a pair becomes both the deposit and the loan balance, so the same fixture
    // text serves both position functions: "2:400" is member 2 with 400 in each. An empty text
    // gives an empty list, and each part must hold a colon because pair[1] is read unchecked.
    QList<MemberListItem> rows;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList pair = part.split(QLatin1Char(':'));
        rows << member(pair[0].toLongLong(), pair[1].toLongLong(), pair[1].toLongLong());
    }
    return rows;
}

// Access to deposits, loans and turns is set separately from access to members, since the menus
// depend on both. memberId is the signed-in member; rows with that id, or led by it, count as the
// user's own.
TokenFundClaim claimWith(AccessLevel members, AccessLevel deposits, AccessLevel loans, AccessLevel turns,
                         qint64 memberId = 1) {
    FundPermissions levels;
    levels.members = members;
    levels.deposits = deposits;
    levels.loans = loans;
    levels.loanTurns = turns;
    TokenFundClaim claim;
    claim.fundId = 7;
    claim.memberId = memberId;
    claim.permissions = makeFundPermissions(false, levels);
    return claim;
}

// Flattens a menu to text so that one comparison covers its entries, their order and its
// separators. An entry without a value is a separator and becomes "-". openEdits only chooses the
// wording of the entry that opens the member, edit or details.
QStringList titlesOf(const QList<MemberMenuEntry>& entries, bool openEdits) {
    QStringList titles;
    for (const MemberMenuEntry& entry : entries)
        titles << (entry ? memberMenuLook(*entry, openEdits).title : QStringLiteral("-"));
    return titles;
}

} // namespace

// Qt Test stores column values as QVariant, so the enum needs a metatype before addColumn and
// QFETCH use it. The macro specialises a template and therefore stands outside the unnamed
// namespace.
Q_DECLARE_METATYPE(MemberSortItem)

class MemberListRowsTest : public QObject {
    Q_OBJECT

private slots:
    // positionByDeposit and positionByLoanBalance over a fixture list; the row at `index` takes `deposit`
    // (and the same loan balance) as its new figure. -2 stands for none.
    void positions_data() {
        // Each row below streams its values in the order of these columns and with their exact
        // types, which is why deposits are written with LL: a plain int would fail the type check
        // against qint64.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<MemberSortItem>("sort");
        QTest::addColumn<int>("index");
        QTest::addColumn<qint64>("deposit");
        QTest::addColumn<bool>("loan");
        QTest::addColumn<int>("expected");
        using S = MemberSortItem;
        // 300 becomes 900, which beats 500, so the row goes to index 0.
        QTest::newRow("maxDeposit, increased above the first")
            << "1:500 2:400 3:300" << false << S::maxDeposit << 2 << 900LL << false << 0;
        // 250 belongs after 300 and before 200. The answer is 3, not 2, because the index counts
        // in the list that still holds the row at its old place, index 0.
        QTest::newRow("maxDeposit, lowered below the next")
            << "1:500 2:400 3:300 4:200" << false << S::maxDeposit << 0 << 250LL << false << 3;
        // 100 is below every loaded deposit and more pages exist, so an unloaded row may lie
        // between. The place is unknown and the answer is -1, which differs from no answer at all.
        QTest::newRow("maxDeposit, lowered beyond the loaded pages")
            << "1:500 2:400" << false << S::maxDeposit << 0 << 100LL << false << -1;
        // The same change with nothing left to load: the row is surely last, so the answer is the
        // list's size, 2.
        QTest::newRow("maxDeposit, lowered beyond every row, all loaded")
            << "1:500 2:400" << true << S::maxDeposit << 0 << 100LL << false << 2;
        // In an ascending order it is the increase that can carry a row past the loaded pages: 900
        // is above 300 and the rest is not loaded.
        QTest::newRow("minDeposit, increased above every loaded row")
            << "1:100 2:200 3:300" << false << S::minDeposit << 0 << 900LL << false << -1;
        QTest::newRow("minDeposit, increased, every page loaded")
            << "1:100 2:200 3:300" << true << S::minDeposit << 0 << 900LL << false << 3;
        // A move towards the top needs no knowledge of later pages, so an incomplete list still
        // gives an exact index.
        QTest::newRow("minDeposit, lowered to the top")
            << "1:100 2:200 3:300" << false << S::minDeposit << 2 << 50LL << false << 0;
        // At 200 member 1 ties with 5 and 9. Ascending ids put it before 5, which stands at index
        // 1, so in effect it keeps its place.
        QTest::newRow("minDeposit, ties ascending by id")
            << "1:100 5:200 9:200" << false << S::minDeposit << 0 << 200LL << false << 1;
        // Descending orders also turn the id around: member 1 follows 9 and 5 in the tie at 300
        // and stops before 4, at index 2.
        QTest::newRow("maxDeposit, ties descending by id")
            << "9:300 5:300 4:100 1:50" << false << S::maxDeposit << 3 << 300LL << false << 2;
        // Member 7 fits between 9 and 4 in the tie at 300, so neither end of the tied block is
        // right.
        QTest::newRow("maxDeposit, tie with a larger id comes first")
            << "9:300 4:300 7:100" << false << S::maxDeposit << 2 << 300LL << false << 1;
        // A changed deposit says nothing about a place in name order, so the function returns no
        // value, even with every page loaded.
        QTest::newRow("lastName: not by deposit")
            << "1:100 2:200" << true << S::lastName << 0 << 900LL << false << -2;
        QTest::newRow("maxLoanBalance, a loan to the top")
            << "1:500 2:400 3:300" << false << S::maxLoanBalance << 2 << 600LL << true << 0;
        // The tie rule of the deposit orders holds for loans too: 5 goes between 9 and 3.
        QTest::newRow("maxLoanBalance, ties by id")
            << "9:500 3:500 5:400" << false << S::maxLoanBalance << 2 << 500LL << true << 1;
        // The loan function answers only for loan orders; under maxDeposit the row's place does
        // not depend on its loan.
        QTest::newRow("maxDeposit: not by loan balance")
            << "1:500 2:400" << false << S::maxDeposit << 1 << 600LL << true << -2;
    }
    void positions() {
        QFETCH(QString, rows);
        QFETCH(bool, complete);
        QFETCH(MemberSortItem, sort);
        QFETCH(int, index);
        QFETCH(qint64, deposit);
        QFETCH(bool, loan);
        QFETCH(int, expected);
        QList<MemberListItem> list = membersOf(rows);
        // Read before the figure is overwritten, because the direction of the change is passed to
        // positionByDeposit below.
        const qint64 before = list[index].statistics->deposit;
        // The functions get the row already changed but still at its old index, so the list handed
        // over is briefly out of order. Both figures change, so each test row can use either
        // function.
        list[index].statistics->deposit = deposit;
        list[index].statistics->loanBalance = deposit;
        const std::optional<int> position =
            loan ? positionByLoanBalance(list, complete, index, list[index], sort)
                 : positionByDeposit(list, complete, index, list[index], deposit > before, sort);
        // -2 can't be mixed up with a real result, since -1 is already taken for a place beyond
        // the loaded pages.
        QCOMPARE(position.value_or(-2), expected);
    }

    // A deposit that takes the member out of the filter's deposit range: removed, count -1, the deposit total
    // loses the member's former deposit and the loan total the loan balance.
    void depositLeavingTheFilter() {
        const QList<MemberListItem> rows = membersOf("1:500 2:400 3:300");
        MemberFilter filter = makeMemberFilter(false);
        // The first range limits the deposit, here to at most 600 with no lower bound; the second,
        // left empty, would limit the loan balance.
        filter.statistics = MemberAmountFilter{FilterRange<qint64>{std::nullopt, 600}, std::nullopt};
        const MemberListItem before = rows[1];
        // The amount is added, not set: 400 + 300 = 700, which is over 600.
        const MemberListItem after = memberWithDeposit(before, 300, std::nullopt);
        const ChangedRowOutcome left =
            placeMemberDeposit(rows, false, 1, before, after, filter, MemberSortItem::maxDeposit);
        QCOMPARE(left.placement.kind, RowPlacement::Kind::remove);
        // The totals still contain the member as it was, so 400 is taken off, not the new 700. In
        // the fixture the loan balance is 400 as well.
        QCOMPARE(left.statistics, (StatisticsDelta{-1, {0, -400, -400}}));
        // Inside the range: it moves to the top and only the deposit total grows.
        const MemberListItem small = memberWithDeposit(before, 150, std::nullopt);
        // 400 + 150 = 550 stays within 600 and passes the 500 of the first row, hence a move from
        // 1 to 0.
        const ChangedRowOutcome moved =
            placeMemberDeposit(rows, false, 1, before, small, filter, MemberSortItem::maxDeposit);
        QCOMPARE(moved.placement, (RowPlacement{RowPlacement::Kind::move, 1, 0}));
        // The member remains counted, so the delta is the difference between the two deposits,
        // 150, and the loan total is untouched.
        QCOMPARE(moved.statistics, (StatisticsDelta{0, {0, 150, 0}}));
        // Under lastName the row stays and only its values change.
        const ChangedRowOutcome stays =
            placeMemberDeposit(rows, false, 1, before, small, filter, MemberSortItem::lastName);
        // With no position by deposit in this order there is nowhere to move to, so the row is
        // replaced in place.
        QCOMPARE(stays.placement.kind, RowPlacement::Kind::replace);
        // A loan taking it over the loan range: the deposit leaves and the loan total loses the old balance.
        filter.statistics = MemberAmountFilter{std::nullopt, FilterRange<qint64>{std::nullopt, 500}};
        // 400 + 200 = 600 exceeds the loan limit of 500, and the third argument raises the
        // deferred installments from 0 to 1.
        const MemberListItem loaned = memberWithLoan(before, 200, 1);
        QCOMPARE(loaned.statistics->deferredInstallmentCount, 1);
        const ChangedRowOutcome loanLeft =
            placeMemberLoan(rows, false, 1, before, loaned, filter, MemberSortItem::maxLoanBalance);
        // The old balance of 400 leaves, not the new 600, as that loan was never in the shown
        // total.
        QCOMPARE(loanLeft.statistics, (StatisticsDelta{-1, {0, -400, -400}}));
    }

    void lastCoveredMonth() {
        MemberListItem row = member(1, 0);
        row.statistics->lastDepositForDateTo = JalaliDate(1403, 5, 1);
        // A deposit for an earlier month must not pull the covered month back: month 3 is before
        // month 5, so 5 stays.
        QCOMPARE(memberWithDeposit(row, 10, JalaliDate(1403, 3, 1)).statistics->lastDepositForDateTo,
                 JalaliDate(1403, 5, 1));
        // Month 7 is later than 5, so coverage advances.
        QCOMPARE(memberWithDeposit(row, 10, JalaliDate(1403, 7, 1)).statistics->lastDepositForDateTo,
                 JalaliDate(1403, 7, 1));
        row.statistics->lastDepositForDateTo.reset();
        // With no covered month yet the call must still work, and a negative amount is simply
        // added: 0 - 10 = -10, with no floor at zero.
        QCOMPARE(memberWithDeposit(row, -10, JalaliDate(1403, 3, 1)).statistics->deposit, -10);
    }

    void memberMenu_data() {
        // One level, "others", stands for deposits, loans and turns together.
        QTest::addColumn<AccessLevel>("members");
        QTest::addColumn<AccessLevel>("others");
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("canEditProfiles");
        QTest::addColumn<QStringList>("titles");
        namespace mt = member_texts;
        const QString edit = QStringLiteral("ویرایش");
        const QString details = QStringLiteral("جزییات");
        const QString d = QStringLiteral("-");
        // Full access shows every group: adding, listing, sharing, then changing the member. A
        // separator stands only between groups, never at either end.
        QTest::newRow("manager of everything")
            << AccessLevel::readWrite << AccessLevel::readWrite << false << false
            << QStringList{mt::addDeposit,
                           mt::addWithdrawal,
                           mt::addLoan,
                           mt::addLoanTurn,
                           d,
                           mt::listDeposits,
                           mt::listLoans,
                           mt::listInstallments,
                           mt::listLoanTurns,
                           d,
                           mt::shareReport,
                           d,
                           edit,
                           mt::moveToWithdrawn,
                           QStringLiteral("حذف")};
        // Without write access the adding, withdrawing and deleting entries go, and the opening
        // entry turns from edit into details.
        QTest::newRow("members read, others read")
            << AccessLevel::read << AccessLevel::read << false << false << QStringList{mt::listDeposits,
                                                                                       mt::listLoans,
                                                                                       mt::listInstallments,
                                                                                       mt::listLoanTurns,
                                                                                       d,
                                                                                       mt::shareReport,
                                                                                       d,
                                                                                       details};
        // canEditProfiles is true here on purpose: profile access reaches only the user's own
        // rows, so another member's row still offers details alone.
        QTest::newRow("none, another member's row")
            << AccessLevel::none << AccessLevel::none << false << true << QStringList{details};
        // On an own row the four lists are offered even though every level is none; the report is
        // not.
        QTest::newRow("none, own row without profile access")
            << AccessLevel::none << AccessLevel::none << true << false
            << QStringList{mt::listDeposits, mt::listLoans, mt::listInstallments, mt::listLoanTurns, d,
                           details};
        QTest::newRow("none, own row with profile access")
            << AccessLevel::none << AccessLevel::none << true << true
            << QStringList{mt::listDeposits, mt::listLoans, mt::listInstallments, mt::listLoanTurns, d, edit};
    }
    void memberMenu() {
        QFETCH(AccessLevel, members);
        QFETCH(AccessLevel, others);
        QFETCH(bool, own);
        QFETCH(bool, canEditProfiles);
        QFETCH(QStringList, titles);
        const MemberAccessTerms terms = memberAccessTerms(claimWith(members, others, others, others, 1));
        MemberListItem row = member(own ? 1 : 2, 0);
        // The wording is decided apart from the entries, so the same answer has to go to titlesOf
        // along with the menu.
        const bool edits = memberOpenEntryEdits(terms, canEditProfiles, row);
        QCOMPARE(titlesOf(memberRowMenu(terms, canEditProfiles, row), edits), titles);
        // A member of the group the user leads counts as own.
        if (own) {
            // The id no longer matches the signed-in member 1, so only leaderID can make this row
            // own, and the titles must come out the same.
            row.id = 5;
            row.leaderID = 1;
            QCOMPARE(titlesOf(memberRowMenu(terms, canEditProfiles, row),
                              memberOpenEntryEdits(terms, canEditProfiles, row)),
                     titles);
        }
    }

    void withdrawnMenu() {
        namespace mt = member_texts;
        const QString d = QStringLiteral("-");
        const MemberListItem row = member(2, 0);
        const MemberAccessTerms manager = memberAccessTerms(
            claimWith(AccessLevel::readWrite, AccessLevel::read, AccessLevel::read, AccessLevel::read));
        // Here the opening entry follows membersEditable alone; profile access plays no part. The
        // lists also come in another order than in the active members' menu, with turns before
        // loans.
        QCOMPARE(titlesOf(withdrawnMemberRowMenu(manager, row), manager.membersEditable),
                 (QStringList{mt::restore, d, mt::listDeposits, mt::listLoanTurns, mt::listLoans,
                              mt::listInstallments, d, QStringLiteral("ویرایش"), QStringLiteral("حذف")}));
        const MemberAccessTerms reader = memberAccessTerms(
            claimWith(AccessLevel::read, AccessLevel::none, AccessLevel::none, AccessLevel::none));
        // With a single entry left there is no separator either.
        QCOMPARE(titlesOf(withdrawnMemberRowMenu(reader, row), reader.membersEditable),
                 (QStringList{QStringLiteral("جزییات")}));
    }

    void withdrawalDate() {
        MemberListItem row = member(1, 0);
        row.membershipDate = JalaliDate(1402, 1, 1);
        // The limit is inclusive: leaving on the day of joining is allowed.
        QVERIFY(withdrawalDateAllowed(row, JalaliDate(1402, 1, 1)));
        // A time of day on the same date must not change the answer, even at midnight exactly.
        QVERIFY(withdrawalDateAllowed(row, JalaliDate(1402, 1, 1, ClockTime{0, 0, 0})));
        // The last day of 1401, one day before joining, across a year boundary.
        QVERIFY(!withdrawalDateAllowed(row, JalaliDate(1401, 12, 29)));
        QVERIFY(withdrawalDateAllowed(row, JalaliDate(1402, 1, 2)));
    }

    // The card and table forms of a row: labels only in the card, red for a negative deposit, the badges.
    void rowCells() {
        MemberListItem row = member(3, -2000);
        row.statistics->deferredInstallmentCount = 2;
        row.userID = 40;
        row.user = User{40, 9121234567};
        MemberRowOptions options;
        // The overdue deposit count comes in through the options, while the deferred installments
        // above belong to the row. The different values, 3 and 2, show which pill got which.
        options.deferredDeposits = 3;
        const ListRowContent card = memberRowContent(row, false, options);
        // The key is a prefix and the member id.
        QCOMPARE(card.key, QStringLiteral("MT3"));
        QCOMPARE(card.cells.size(), 3);
        QCOMPARE(card.cells[1].label, member_texts::depositColumn);
        // The u suffix keeps the literal unsigned like QRgb, so QCOMPARE sees one type.
        QCOMPARE(card.cells[1].style.color, 0xFFF44336u);
        QCOMPARE(card.cells[1].pills.size(), 1);
        QCOMPARE(card.cells[1].pills[0].text, QStringLiteral("3"));
        QCOMPARE(card.cells[2].pills[0].text, QStringLiteral("2"));
        QVERIFY(card.leadingBadge);
        const ListRowContent table = memberRowContent(row, true, options);
        // In the table the header carries the label and icon, so repeating them in each row would
        // be wrong.
        QVERIFY(table.cells[1].label.isEmpty());
        QVERIFY(!table.cells[1].icon);
        // A count of zero removes the pill instead of showing "0".
        options.deferredDeposits = 0;
        QVERIFY(memberRowContent(row, true, options).cells[1].pills.isEmpty());
        // The details: no leader row without members access; the sheba shown with IR, copied without it.
        const QList<ListRowDetail> cardDetails = card.builtDetails();
        QVERIFY(!cardDetails.isEmpty());
        QVERIFY(std::none_of(cardDetails.begin(), cardDetails.end(),
                             [](const ListRowDetail& d) { return d.label == member_texts::leader; }));
        row.profile->personal.bankSheba = QStringLiteral("120000000000000000000001");
        const QList<ListRowDetail> details = memberRowContent(row, false, options).builtDetails();
        const auto sheba = std::find_if(details.begin(), details.end(), [](const ListRowDetail& d) {
            return d.label == member_texts::sheba;
        });
        // The stored value has no country prefix; IR is added for display only.
        QCOMPARE(sheba->value, QStringLiteral("IR120000000000000000000001"));
        const ListRowContent withdrawn = withdrawnMemberRowContent(row, true, options);
        QCOMPARE(withdrawn.tint, std::optional<QRgb>(withdrawnRowTint));
        // A placeholder has the tint of the rows it stands in for, so a withdrawn list keeps its
        // colour while loading.
        QCOMPARE(withdrawnMemberPlaceholderRow(false).tint, std::optional<QRgb>(withdrawnRowTint));
        // "بیشتر" under the details of both lists' rows, none under a placeholder's empty details.
        QCOMPARE(card.detailsButton, member_texts::more);
        QCOMPARE(withdrawn.detailsButton, member_texts::more);
        // Either condition is enough: no button text, or no details for a button to sit under.
        QVERIFY(memberPlaceholderRow(false).detailsButton.isEmpty() ||
                !memberPlaceholderRow(false).hasDetails());
        // The two dates of a withdrawn row are told apart by the marks over their calendars, in the card's
        // lines and in the table's header alike.
        const ListRowContent withdrawnCard = withdrawnMemberRowContent(row, false, options);
        const QList<TableHeaderColumn> header = withdrawnMemberTableColumns();
        for (const auto& [joined, left] :
             {std::pair{withdrawnCard.cells[1].iconOverlay, withdrawnCard.cells[2].iconOverlay},
              std::pair{header[1].iconOverlay, header[2].iconOverlay}}) {
            // Checked before the two are dereferenced; a failed QVERIFY returns from the test.
            QVERIFY(joined && left);
            QVERIFY(*joined != *left);
        }
    }

    void telAddress_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("digits");
        QTest::newRow("local") << "0912 123 4567"
                               << "09121234567";
        // Persian digits are turned into ASCII ones, and the dash is dropped.
        QTest::newRow("Persian digits") << "۰۲۱-۸۸۷۷۶۶۵۵"
                                        << "02188776655";
        // A plus is kept only in front of the first digit.
        QTest::newRow("leading plus") << "+98 912 123"
                                      << "+98912123";
        QTest::newRow("a later plus is dropped") << "0912+123"
                                                 << "0912123";
        QTest::newRow("letters and separators") << "tel:;0912,x"
                                                << "0912";
        // A plus without a digit gives an empty result, so there is nothing to dial.
        QTest::newRow("no digit") << "+"
                                  << "";
    }
    void telAddress() {
        QFETCH(QString, number);
        QFETCH(QString, digits);
        QCOMPARE(telAddressDigits(number), digits);
    }
};

// The moc include stays after the class because a Q_OBJECT class defined in a .cpp file needs its
// generated code compiled in the same file.
PELVORA_TEST(MemberListRowsTest)
#include "tst_member_list_rows.moc"
