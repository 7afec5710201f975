// The members calls through the client's use cases against the development server (a child process): paging
// every order to its end, each filter key the server honours, one member's reads, saves with invitations,
// profile images, withdrawal, deletion, leaving a fund and the own member settings.
#include "api/funds/fund_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "core/l10n/validators.h"
#include "model/funds/fund_preferences.h"
#include "model/lists/list_descriptors.h"
#include "support/servers/dev_server_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

#include <functional>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// A signed-in device with the members API on top of it. The API shares the device's own client,
// cache and preferences, so what one call caches or stores is seen by the next one made through
// the same device. Each user taking part in a test gets a device of their own.
struct MembersDevice : DevServerDevice {
    explicit MembersDevice(const DevServerFixture& server) : DevServerDevice(server, 10000) {
        // Built in the body because the base constructor has run by then, so client, cache and
        // prefs can be handed over.
        members = std::make_shared<MemberApi>(client, cache, prefs);
    }
    std::shared_ptr<MemberApi> members;
};

// A row without a profile gives an empty name, which contains no non-empty search text, so such a
// row simply fails the last name comparison.
QString lastNameOf(const MemberListItem& r) {
    return r.profile ? r.profile->lastName : QString();
}

// Id 0 stands for a member not stored yet; a successful save writes the new id into the shared
// object, and a refused one leaves 0 there. The number has to be free in the fund, since a second
// member with the same number is answered with 422. The tests share one fund, so each takes its
// own numbers: 140 to 142, 150 and 160.
std::shared_ptr<Member> newMember(qint64 fundId, qint64 number) {
    return std::make_shared<Member>(makeMember({.id = 0,
                                                .fundID = fundId,
                                                .joinRequestID = std::nullopt,
                                                .leaderID = std::nullopt,
                                                .membershipNumber = number,
                                                .membershipDate = JalaliDate(1403, 2, 1),
                                                .withdrawalDate = std::nullopt,
                                                .permissions = std::nullopt}));
}

MemberProfile profileNamed(const QString& first, const QString& last) {
    MemberProfile p;
    p.firstName = first;
    p.lastName = last;
    return p;
}

} // namespace

// Runs the members use cases in sequence against one server process and one fund. Qt Test calls
// the slots in the order they are declared, and that order matters: the seeded counts are checked
// before any test writes, and the leaving of the fund comes last. The helpers above the slots read
// whole lists, which serve as the reference for the filter, order and count checks. A new test
// that writes belongs after the read-only ones and should leave the withdrawn count as it found
// it.
class TestMembersIntegration : public QObject {
    Q_OBJECT

private:
    // Declared before the device, so that even without cleanupTestCase the device is destroyed
    // first and the server last.
    DevServerFixture server_;
    std::unique_ptr<MembersDevice> demo_;
    // Stays 0 until initTestCase has signed in; the helpers below pass it with each call.
    qint64 fundId_ = 0;
    // Marked before each test and asked at the end whether the whole class ran.
    TestFunctionsRun ran_;

    // Every page of the list in the cursor's order; fails on a page that repeats a member.
    QList<MemberListItem> allPages(const MemberFilter& filter, MemberCursor cursor) {
        // Walks the list by feeding each page's next cursor into the following fetch. The cursor
        // is a copy, so the caller's stays at the first page. Failures are thrown because QVERIFY
        // returns without a value and cannot be used in a function that returns a list.
        const FetchMemberPageUseCase fetch(demo_->members);
        QList<MemberListItem> rows;
        for (int page = 0; page < 1000; ++page) {
            const MemberListPage got = runTask(fetch(cursor, filter, FundId(fundId_)));
            rows.append(got.items);
            // Tested before the empty page check: a list with no rows at all ends here and returns
            // an empty result, while an empty page that still promises another one is an error.
            // The rows of the last page have already been appended.
            if (!got.nextCursor)
                return rows;
            if (got.items.isEmpty())
                throw std::runtime_error("an empty page before the end");
            cursor = *got.nextCursor;
        }
        // The limit of 1000 pages turns a cursor that does not advance into a failure instead of
        // an endless loop.
        throw std::runtime_error("the list never ended");
    }
    // The reference list for the other checks, always read by membership number, whatever order or
    // filter is being tested.
    QList<MemberListItem> everyMember(bool withdrawn) {
        return allPages(makeMemberFilter(withdrawn), firstMemberCursor(MemberSortItem::membershipNumber));
    }
    // The count comes from the statistics call and not from the pages, so comparing the two shows
    // whether both calls read the same filter in the same way.
    qint64 countOf(const MemberFilter& filter) {
        return runTask(GetMemberListStatisticsUseCase(demo_->members)(filter, FundId(fundId_))).count;
    }
    // The watch may deliver more than once, first from the cache and then from the server. Each
    // delivery replaces the one before, so the caller gets the last list, and values tells how
    // many there were.
    QList<MemberBrief> summary(const MemberSummaryFilter& filter, int* values = nullptr) {
        QList<MemberBrief> last;
        int count = 0;
        runTask(demo_->members->watchMemberSummary(FundId(fundId_), filter, [&](QList<MemberBrief> list) {
            last = std::move(list);
            ++count;
            return true;
        }));
        // Overwritten and not added to, so a variable passed to two calls holds the deliveries of
        // the second call alone.
        if (values)
            *values = count;
        return last;
    }
private slots:
    void initTestCase() {
        // A null device means that the server did not start or the sign-in failed, and the reason
        // is in the server's error string. A failure here makes Qt Test skip the test functions,
        // so they can use demo_ without checking it.
        demo_ = server_.startSignedIn<MembersDevice>();
        QVERIFY2(demo_, qPrintable(server_.errorString()));
        fundId_ = demo_->fund->id;
    }

    void init() { ran_.markCurrent(); }

    void cleanupTestCase() {
        // The device goes before the server is stopped, so no client is left talking to a process
        // that has ended. The log is taken from the exit result, when nothing more can be written
        // to it.
        demo_.reset();
        const DevServerExit exit = server_.stop();
        QVERIFY(exit.finished);
        QCOMPARE(exit.exitCode, 0);
        const QString log = QString::fromUtf8(exit.log);
        // No authorization header may reach the log. This check and the next one run even when
        // only some tests were selected, as they hold for any set of calls.
        QVERIFY(!log.contains("Bearer"));
        QVERIFY(!log.contains("nationalNumber")); // no filter JSON in the log
        // With a single test chosen on the command line most of the calls below are never made, so
        // the list is checked only after a full run.
        if (!ran_.all(*this))
            return;
        // Regular expressions for the request lines, with \d+ in place of the fund and member ids.
        // The ones that callsNotAnswered gives back are named in the failure message, so a call
        // that the tests stop making is noticed here.
        const QStringList calls = {"GET /v1/fund/\\d+/member",
                                   "GET /v1/fund/\\d+/member/statistics",
                                   "GET /v1/fund/\\d+/member/summary",
                                   "GET /v1/fund/\\d+/member/abstract",
                                   "GET /v1/fund/\\d+/member/\\d+",
                                   "GET /v1/fund/\\d+/member/\\d+/statistics",
                                   "GET /v1/fund/\\d+/member/\\d+/report",
                                   "POST /v1/fund/\\d+/member",
                                   "PUT /v1/fund/\\d+/member/\\d+",
                                   "PUT /v1/fund/\\d+/member/\\d+/profile",
                                   "POST /v1/fund/\\d+/member/profile/avatar",
                                   "POST /v1/fund/\\d+/member/\\d+/profile/avatar",
                                   "DELETE /v1/fund/\\d+/member/\\d+/profile/avatar",
                                   "PUT /v1/fund/\\d+/member/\\d+/withdrawal",
                                   "DELETE /v1/fund/\\d+/member/\\d+",
                                   "DELETE /v1/fund/\\d+/member/user",
                                   "GET /v1/fund/\\d+/member/settings",
                                   "PUT /v1/fund/\\d+/member/settings"};
        const QStringList missing = callsNotAnswered(exit.log, calls);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // --- the seeded fund, read only ---

    void seededFund() {
        const QList<MemberListItem> active = everyMember(false);
        const QList<MemberListItem> withdrawn = everyMember(true);
        // Active members have a lower bound only, but the withdrawn ones must be exactly two: the
        // withdrawalDate filter later reads rows 0 and 1 of that list.
        QVERIFY(active.size() >= 35);
        QCOMPARE(withdrawn.size(), 2);
        int withUser = 0, withAvatar = 0, led = 0;
        for (const MemberListItem& r : active) {
            // Each has_value() adds 0 or 1 to its counter.
            withUser += r.userID.has_value();
            withAvatar += r.profile && r.profile->avatarURL.has_value();
            led += r.leaderID.has_value();
            // The order checks read statistics without testing for it, so a row lacking it has to
            // fail here first.
            QVERIFY(r.statistics);
        }
        // The upper bound asks for at least one active member without a user; the lower one
        // provides the linked users that the picker test filters and excludes.
        QVERIFY(withUser >= 5 && withUser < active.size());
        QVERIFY(withAvatar >= 3);
        // Later tests look up a leader and a led member and use the result of the search directly,
        // so they need the seed to hold both.
        QVERIFY(led >= 10);
        QCOMPARE(countOf(makeMemberFilter(false)), qint64(active.size()));
    }

    void everyOrderPagesToTheEnd_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("withdrawnList");
        // The rows come from the list descriptors, so an order added there is tested without a
        // change here. The order travels as its position, an int, and the test turns it back into
        // the enum of the right list.
        for (const SortChoice<MemberSortItem>& choice : MemberList::sorts)
            QTest::newRow(qPrintable(choice.label.toString()))
                << sortPosition<MemberList>(choice.value) << false;
        // The prefix keeps row names apart when both lists have an order with the same label.
        for (const SortChoice<WithdrawnMemberSortItem>& choice : WithdrawnMemberList::sorts)
            QTest::newRow(qPrintable("withdrawn " + choice.label.toString()))
                << sortPosition<WithdrawnMemberList>(choice.value) << true;
    }

    void everyOrderPagesToTheEnd() {
        QFETCH(int, item);
        QFETCH(bool, withdrawnList);
        // The same position can mean a different order in each list, so the flag decides which
        // descriptor translates it.
        const MemberCursor first = withdrawnList
                                       ? firstWithdrawnMemberCursor(sortAtPosition<WithdrawnMemberList>(item))
                                       : firstMemberCursor(sortAtPosition<MemberList>(item));
        const QList<MemberListItem> rows = allPages(makeMemberFilter(withdrawnList), first);
        // Two checks together prove that paging is complete. Ids 3, 5, 5 give two distinct values
        // out of three and fail as a repeat; ids 3, 5 against an expected 3, 5, 7 fail as a loss.
        const QList<qint64> ids = idsOf(rows);
        const QSet<qint64> distinct(ids.begin(), ids.end());
        QCOMPARE(distinct.size(), ids.size()); // nothing repeated
        QList<qint64> expected = idsOf(everyMember(withdrawnList));
        // A copy is sorted, since rows must keep the server's order for the neighbour checks
        // below.
        QList<qint64> sorted = ids;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(sorted, expected); // nothing lost
        // The order is the one asked for.
        for (qsizetype i = 1; i < rows.size(); ++i) {
            // Comparing each row with the one before it is enough to prove the order of the whole
            // list, including across page borders. Orders without a branch here are checked for
            // lost and repeated rows only.
            const MemberListItem& a = rows[i - 1];
            const MemberListItem& b = rows[i];
            if (!withdrawnList && MemberSortItem(item) == MemberSortItem::maxDeposit)
                QVERIFY(a.statistics->deposit >= b.statistics->deposit);
            if (!withdrawnList && MemberSortItem(item) == MemberSortItem::minDeposit)
                QVERIFY(a.statistics->deposit <= b.statistics->deposit);
            if (!withdrawnList && MemberSortItem(item) == MemberSortItem::maxLoanBalance)
                QVERIFY(a.statistics->loanBalance >= b.statistics->loanBalance);
            // This branch and the next one also run for withdrawn members, so they count on both
            // enums giving these two orders the same position. Membership numbers are unique,
            // hence the strict comparison; the amounts above may be equal.
            if (item == int(MemberSortItem::membershipNumber))
                QVERIFY(a.membershipNumber < b.membershipNumber);
            // Newest first: the earlier row's date must not be smaller, and members who joined on
            // the same date may follow each other.
            if (item == int(MemberSortItem::membershipDate))
                QVERIFY(!(a.membershipDate < b.membershipDate));
        }
    }

    void filtersTheServerHonours_data() {
        QTest::addColumn<QString>("key");
        // Each text is both the name of the row and the key that selects a branch in the test. A
        // key without a branch leaves the predicate empty, and calling that throws
        // std::bad_function_call.
        for (const char* key :
             {"hasPermissions w", "hasPermissions r", "hasPermissions w and plain", "id", "id with leader",
              "membershipNumber", "membershipDate", "withdrawalDate", "firstName", "firstName underscore",
              "firstName percent", "lastName", "nationalNumber", "bankAccountNumber", "bankCardNumber",
              "bankSheba", "deposit from", "loanBalance range"})
            QTest::newRow(key) << QString::fromLatin1(key);
    }

    void filtersTheServerHonours() {
        QFETCH(QString, key);
        // Each branch below sets the filter for the server and a matching predicate, wanted, for
        // the client. The predicate is run over the unfiltered lists to get the expected ids, and
        // the server's filtered pages and its count must agree with them.
        const QList<MemberListItem> active = everyMember(false);
        const QList<MemberListItem> withdrawnRows = everyMember(true);
        // The first active member whom another active row names as leader. An empty leaderID never
        // equals an id, so members without a leader do not count. The result is a reference into
        // active, which therefore stays unchanged to the end of the test.
        const MemberListItem& leader =
            *std::find_if(active.begin(), active.end(), [&](const MemberListItem& r) {
                return std::any_of(active.begin(), active.end(),
                                   [&](const auto& o) { return o.leaderID == r.id; });
            });
        // One member supplies the national number, card number and Sheba for three of the keys, so
        // the seed has to give all three to the first member with a national number.
        const MemberListItem& marked =
            *std::find_if(active.begin(), active.end(), [](const MemberListItem& r) {
                return r.profile && r.profile->personal.nationalNumber;
            });
        // The date of a row in the middle of the list, index 17 of 35. As the bound is inclusive,
        // that row itself always matches. The time is dropped because the filter compares whole
        // days.
        const JalaliDate someDate = active[active.size() / 2].membershipDate.withoutTime();
        // Only the withdrawal date key works on withdrawn members; the same flag later picks the
        // list from which the expected ids are taken.
        MemberFilter filter = makeMemberFilter(key == "withdrawalDate");
        std::function<bool(const MemberListItem&)> wanted;
        // Reduces a member's permissions to one level: full access counts as readWrite, otherwise
        // the highest level of any section. Read on members and none elsewhere gives read.
        // std::max relies on the enum being ordered none, read, readWrite.
        const auto group = [](const MemberListItem& r) {
            const FundPermissions& p = r.permissions;
            if (p.all)
                return AccessLevel::readWrite;
            AccessLevel most = AccessLevel::none;
            for (AccessLevel l : {p.fundAccounts, p.members, p.deposits, p.loans, p.loanTurns,
                                  p.incomeExpenses, p.transfers, p.requests, p.notifications})
                most = std::max(most, l);
            return most;
        };
        // Starts from an empty profile filter and lets the caller set one field, so that no other
        // field narrows the result.
        const auto profileFilter = [](auto set) {
            MemberProfileFilter p;
            set(p);
            return p;
        };
        if (key == "hasPermissions w") {
            addMemberGroup(filter, AccessLevel::readWrite);
            wanted = [&](const MemberListItem& r) { return group(r) == AccessLevel::readWrite; };
        } else if (key == "hasPermissions r") {
            addMemberGroup(filter, AccessLevel::read);
            wanted = [&](const MemberListItem& r) { return group(r) == AccessLevel::read; };
        } else if (key == "hasPermissions w and plain") {
            // Groups are joined with "or": the second call widens the result. Writers plus members
            // without any access leave out just those whose highest level is read.
            addMemberGroup(filter, AccessLevel::readWrite);
            addMemberGroup(filter, AccessLevel::none);
            wanted = [&](const MemberListItem& r) { return group(r) != AccessLevel::read; };
        } else if (key == "id") {
            filter.id = leader.id;
            wanted = [&](const MemberListItem& r) { return r.id == leader.id; };
        } else if (key == "id with leader") {
            // The same id in both fields asks for the leader together with the members led by
            // them, whereas the id alone, above, gives a single row. The name in the brief is left
            // empty because the id is what identifies the leader.
            filter.id = leader.id;
            filter.leader = makeMemberBrief(leader.id, PersonName{});
            wanted = [&](const MemberListItem& r) { return r.id == leader.id || r.leaderID == leader.id; };
        } else if (key == "membershipNumber") {
            filter.membershipNumber = 12;
            wanted = [](const MemberListItem& r) { return r.membershipNumber == 12; };
        } else if (key == "membershipDate") {
            filter.membershipDate = FilterRange<JalaliDate>{someDate, std::nullopt};
            wanted = [&](const MemberListItem& r) { return !(r.membershipDate.withoutTime() < someDate); };
        } else if (key == "withdrawalDate") {
            // The earlier of the two dates is used as an inclusive upper bound. With withdrawals
            // on 1402/3/5 and 1403/1/10 the bound is 1402/3/5, and only the first member is
            // expected.
            const JalaliDate to =
                std::min(*withdrawnRows[0].withdrawalDate, *withdrawnRows[1].withdrawalDate);
            filter.withdrawalDate = FilterRange<JalaliDate>{std::nullopt, to.withoutTime()};
            wanted = [to](const MemberListItem& r) {
                return !(to.withoutTime() < r.withdrawalDate->withoutTime());
            };
        } else if (key == "firstName") {
            filter.profile = profileFilter([](MemberProfileFilter& p) { p.firstName = QStringLiteral("ه"); });
            wanted = [](const MemberListItem& r) {
                return r.profile->firstName.contains(QStringLiteral("ه"));
            };
        } else if (key == "firstName underscore") {
            // The underscore here and the percent sign below are wildcards in an SQL LIKE pattern.
            // They have to match as plain characters; taken as wildcards they would bring back
            // members whose names do not contain them, and the ids would differ.
            filter.profile = profileFilter([](MemberProfileFilter& p) { p.firstName = QStringLiteral("_"); });
            wanted = [](const MemberListItem& r) { return r.profile->firstName.contains('_'); };
        } else if (key == "firstName percent") {
            filter.profile = profileFilter([](MemberProfileFilter& p) { p.firstName = QStringLiteral("%"); });
            wanted = [](const MemberListItem& r) { return r.profile->firstName.contains('%'); };
        } else if (key == "lastName") {
            // Takes two letters from the second one on, "hm" out of "Ahmadi", so a server that
            // matched only the start of the name would fail.
            filter.profile =
                profileFilter([&](MemberProfileFilter& p) { p.lastName = lastNameOf(leader).mid(1, 2); });
            wanted = [&](const MemberListItem& r) {
                return lastNameOf(r).contains(lastNameOf(leader).mid(1, 2));
            };
        } else if (key == "nationalNumber") {
            filter.profile = profileFilter(
                [&](MemberProfileFilter& p) { p.nationalNumber = marked.profile->personal.nationalNumber; });
            wanted = [&](const MemberListItem& r) {
                return r.profile->personal.nationalNumber == marked.profile->personal.nationalNumber;
            };
        } else if (key == "bankAccountNumber") {
            filter.profile = profileFilter(
                [](MemberProfileFilter& p) { p.bankAccountNumber = QStringLiteral("0101234567"); });
            wanted = [](const MemberListItem& r) {
                return r.profile->personal.bankAccountNumber == QStringLiteral("0101234567");
            };
        } else if (key == "bankCardNumber") {
            filter.profile = profileFilter(
                [&](MemberProfileFilter& p) { p.bankCardNumber = marked.profile->personal.bankCardNumber; });
            wanted = [&](const MemberListItem& r) {
                return r.profile->personal.bankCardNumber == marked.profile->personal.bankCardNumber;
            };
        } else if (key == "bankSheba") {
            // The Sheba is searched by a part of it, here its last six characters, while the
            // national and card numbers above are compared whole. A member without a Sheba counts
            // as empty text and does not match.
            const QString tail = marked.profile->personal.bankSheba->right(6);
            filter.profile = profileFilter([&](MemberProfileFilter& p) { p.bankSheba = tail; });
            wanted = [tail](const MemberListItem& r) {
                return r.profile->personal.bankSheba.value_or(QString()).contains(tail);
            };
        } else if (key == "deposit from") {
            // For the two amount keys the expected rows come from the client's own
            // memberMatchesFilter, so these cases show that client and server judge a range alike.
            // The deposit range is open at the top.
            filter.statistics =
                MemberAmountFilter{FilterRange<qint64>{40'000'000, std::nullopt}, std::nullopt};
            wanted = [&](const MemberListItem& r) { return memberMatchesFilter(r, filter); };
        } else if (key == "loanBalance range") {
            filter.statistics = MemberAmountFilter{std::nullopt, FilterRange<qint64>{3'000'000, 12'000'000}};
            wanted = [&](const MemberListItem& r) { return memberMatchesFilter(r, filter); };
        }
        QList<qint64> expected;
        for (const MemberListItem& r : filter.withdrawn ? withdrawnRows : active)
            if (wanted(r))
                expected.append(r.id);
        // Without this, a filter that matches nobody would pass as an empty list compared with an
        // empty list.
        QVERIFY2(!expected.isEmpty(), "the seed holds a member for every filter");
        QList<qint64> got = idsOf(allPages(filter, firstMemberCursor(MemberSortItem::membershipNumber)));
        // Both sides are sorted because this test is about which members come back, not about
        // their order.
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        QCOMPARE(got, expected);
        QCOMPARE(countOf(filter), qint64(expected.size()));
    }

    void profileAccessAndPickers() {
        const FetchMemberPageUseCase fetch(demo_->members);
        const MemberCursor first = firstMemberCursor(MemberSortItem::lastName);
        // Edit access is reported only when the fourth argument asks for it: the same manager gets
        // false from the otherwise equal call below.
        QVERIFY(runTask(fetch(first, makeMemberFilter(false), FundId(fundId_), true))
                    .canEditProfiles); // a manager
        QVERIFY(!runTask(fetch(first, makeMemberFilter(false), FundId(fundId_))).canEditProfiles);

        int values = 0;
        MemberSummaryFilter active;
        active.withdrawn = false;
        const QList<MemberBrief> briefs = summary(active, &values);
        QCOMPARE(qint64(briefs.size()), countOf(makeMemberFilter(false)));
        // The picker's order is compared by Persian collation and not by character code; equal
        // last names may follow each other.
        for (qsizetype i = 1; i < briefs.size(); ++i)
            QVERIFY(comparePersianText(briefs[i - 1].profile.lastName, briefs[i].profile.lastName) <= 0);
        summary(active, &values);
        QCOMPARE(values, 2); // the first read was cached: cached, then fresh

        MemberSummaryFilter leaders;
        leaders.leader = true;
        // Filtering by the id of each listed leader must find somebody.
        for (const MemberBrief& b : summary(leaders))
            QVERIFY(!summary(MemberSummaryFilter{b.id}).isEmpty());
        MemberSummaryFilter linked;
        linked.hasUser = true;
        RecipientRow self;
        // A recipient is identified by user id, not by member id. Excluding one linked user must
        // shorten the list by exactly one, which the comparison with the unrestricted list below
        // shows.
        self.recipientID = summary(linked).front().userID.value();
        linked.excludedRecipients = QList<RecipientRow>{self};
        const QList<MemberBrief> others = summary(linked);
        QVERIFY(std::all_of(others.begin(), others.end(),
                            [](const MemberBrief& b) { return b.userID.has_value(); }));
        QCOMPARE(others.size(),
                 summary(MemberSummaryFilter{std::nullopt, std::nullopt, std::nullopt, true}).size() - 1);

        QList<MemberAbstract> abstracts;
        runTask(demo_->members->watchMemberAbstracts(FundId(fundId_), [&](QList<MemberAbstract> list) {
            abstracts = std::move(list);
            return true;
        }));
        QVERIFY(abstracts.size() > 30);
        // Withdrawn members are part of this list and stand at its end, after the active ones.
        QVERIFY(abstracts.back().withdrawalDate.has_value());
        QVERIFY(!abstracts.front().withdrawalDate.has_value());
    }

    void oneMember() {
        const QList<MemberListItem> active = everyMember(false);
        const MemberListItem& led = *std::find_if(
            active.begin(), active.end(), [](const MemberListItem& r) { return r.leaderID.has_value(); });
        const MemberDetails details =
            runTask(GetMemberDetailsUseCase(demo_->members)(FundId(fundId_), led.id));
        QCOMPARE(details.id, led.id);
        QVERIFY(details.leader && details.leader->profile);
        QVERIFY(details.audit.creator);
        const MemberStatistics s = runTask(demo_->members->fetchMemberStatistics(FundId(fundId_), led.id));
        QCOMPARE(s.memberID, led.id);
        // The balance from the member's own statistics must equal the deposit shown in the list
        // row, although the two come from different calls.
        QCOMPARE(s.depositBalance(), led.statistics->deposit);
        const MemberReport report = runTask(GetMemberReportUseCase(demo_->members)(FundId(fundId_), led.id));
        // The report may not be dated before today. The time of day is dropped from the current
        // moment, otherwise a report dated with the day alone would look too old.
        QVERIFY(!(report.reportDate < jalaliNow().withoutTime()));
        QCOMPARE(apiFailure(GetMemberDetailsUseCase(demo_->members)(FundId(fundId_), 999999)).statusCode,
                 404);
    }

    // --- writes ---

    void saveWithInvitations() {
        // The steps build on each other: the member stored as 140 becomes the leader in the update
        // further down, and numbers 141 and 142 follow on from it.
        const SaveMemberUseCase save(demo_->members);
        // An unknown mobile number: 412 with the server's "not registered" text.
        auto unknown = newMember(fundId_, 140);
        const ApiException notRegistered = apiFailure(
            save(unknown, profileNamed(QStringLiteral("نادر"), QStringLiteral("کمالی")), 989359999999));
        QCOMPARE(notRegistered.statusCode, 412);
        // The text of the error is looked at as well as its status, to tell this refusal from
        // another 412. The id is still 0 afterwards, so the same object can be saved again without
        // the number.
        QVERIFY(isMobileNotRegistered(notRegistered));
        QCOMPARE(unknown->id, qint64(0));

        // Saved without the number: stored, and the next number proposed.
        runTask(save(unknown, profileNamed(QStringLiteral("نادر"), QStringLiteral("کمالی"))));
        QVERIFY(unknown->id > 0);
        // Called without runTask: the proposal is returned at once instead of being awaited. After
        // 140 was stored it is 141.
        QCOMPARE(GetNextMembershipNumberUseCase(demo_->members)(FundId(fundId_)), qint64(141));
        // The same number again is refused.
        QCOMPARE(apiFailure(save(newMember(fundId_, 140), profileNamed("a", "b"))).statusCode, 422);

        // A user already linked to another member: 428, and the user id is in the member before it is raised.
        auto moved = newMember(fundId_, 141);
        const ApiException linked = apiFailure(
            save(moved, profileNamed(QStringLiteral("مریم"), QStringLiteral("احمدی")), demo::kMemberMobile));
        QCOMPARE(linked.statusCode, 428);
        // The user id left in the member is the only thing that differs between this refused save
        // and the next one, whose arguments are the same. That makes the second call the
        // confirmation, so the caller has to keep using this object.
        QVERIFY(moved->userID);
        QCOMPARE(moved->id, qint64(0));
        // Confirmed: saved again with that user, who moves to the new member.
        runTask(
            save(moved, profileNamed(QStringLiteral("مریم"), QStringLiteral("احمدی")), demo::kMemberMobile));
        QVERIFY(moved->id > 0);
        const MemberDetails movedDetails =
            runTask(GetMemberDetailsUseCase(demo_->members)(FundId(fundId_), moved->id));
        QCOMPARE(movedDetails.userID, moved->userID);

        // An invitation of a registered user without a member: the member waits with a join request.
        auto device = std::make_unique<MembersDevice>(server_);
        User registration;
        registration.profile = UserProfile{QStringLiteral("کیان"), QStringLiteral("دانا")};
        // The first attempt fails because the number has no user yet; the second carries the
        // registration and creates one. The user then exists but belongs to no member of the fund.
        QVERIFY(!device->signIn(989350000077));
        QVERIFY(device->signIn(989350000077, registration));
        auto invited = newMember(fundId_, 142);
        runTask(save(invited, profileNamed(QStringLiteral("کیان"), QStringLiteral("دانا")), 989350000077));
        const MemberDetails waiting =
            runTask(GetMemberDetailsUseCase(demo_->members)(FundId(fundId_), invited->id));
        // The invited user is not linked by the save: the member holds a join request and has no
        // user id.
        QVERIFY(waiting.joinRequestID);
        QVERIFY(waiting.joinRequest && waiting.joinRequest->createdForUser);
        QVERIFY(!waiting.userID);

        // An update with a leader and a changed profile.
        auto update = std::make_shared<Member>(static_cast<const Member&>(waiting));
        // The copy keeps the stored id, so the save updates that member instead of creating
        // another. The profile is likewise copied from the one just read, which keeps the fields
        // that are not being changed.
        update->leaderID = unknown->id;
        MemberProfile changed = *waiting.profile;
        changed.personal.nationalNumber = QStringLiteral("0099887766");
        runTask(save(update, changed));
        const MemberDetails after =
            runTask(GetMemberDetailsUseCase(demo_->members)(FundId(fundId_), invited->id));
        QCOMPARE(after.leaderID, std::optional<qint64>(unknown->id));
        QCOMPARE(after.profile->personal.nationalNumber,
                 std::optional<QString>(QStringLiteral("0099887766")));
        QVERIFY(after.audit.updater);

        // This use case receives no member id, so the profile has to be one read from the server
        // and not a newly built one.
        MemberProfile own = *after.profile;
        own.personal.address = QStringLiteral("اصفهان");
        runTask(UpdateMemberProfileUseCase(demo_->members)(FundId(fundId_), own));
        QCOMPARE(runTask(GetMemberDetailsUseCase(demo_->members)(FundId(fundId_), invited->id))
                     .profile->personal.address,
                 std::optional<QString>(QStringLiteral("اصفهان")));
    }

    void profileImages() {
        // Picked before the member exists: uploaded, then the create names it with "a".
        const QByteArray picked =
            runTask(UploadMemberAvatarUseCase(demo_->members)(jpegImage(), FundId(fundId_), std::nullopt));
        // FF D8 are the bytes with which a JPEG starts. The returned bytes are kept in the
        // profile, and the create call uses them to attach the picture uploaded before the member
        // existed.
        QVERIFY(picked.startsWith("\xFF\xD8"));
        MemberProfile profile = profileNamed(QStringLiteral("ترانه"), QStringLiteral("پاکزاد"));
        profile.pickedAvatar = picked;
        auto member = newMember(fundId_, 150);
        runTask(SaveMemberUseCase(demo_->members)(member, profile));
        const MemberDetails created =
            runTask(GetMemberDetailsUseCase(demo_->members)(FundId(fundId_), member->id));
        QVERIFY(created.profile->avatarURL);
        const ApiResponse image = runTask(demo_->client->get(QUrl(*created.profile->avatarURL)));
        // The address in the details must deliver exactly the bytes that were uploaded.
        QCOMPARE(image.body, picked);

        // Replaced for the stored member, then deleted.
        runTask(UploadMemberAvatarUseCase(demo_->members)(jpegImage(), FundId(fundId_), member->id));
        const MemberDetails replaced =
            runTask(GetMemberDetailsUseCase(demo_->members)(FundId(fundId_), member->id));
        // A replaced picture gets a new address, so anything that remembers pictures by address
        // does not go on showing the old one.
        QVERIFY(replaced.profile->avatarURL != created.profile->avatarURL);
        runTask(DeleteMemberAvatarUseCase(demo_->members)(FundId(fundId_), member->id));
        QVERIFY(!runTask(GetMemberDetailsUseCase(demo_->members)(FundId(fundId_), member->id))
                     .profile->avatarURL);
        // Goes to the API directly and not through the upload use case, so the bytes that are not
        // a picture reach the server, which has to refuse them.
        QCOMPARE(apiFailure(demo_->members->uploadMemberAvatar("not a jpeg", FundId(fundId_), member->id))
                     .statusCode,
                 422);
    }

    void withdrawRestoreAndDelete() {
        auto member = newMember(fundId_, 160);
        runTask(SaveMemberUseCase(demo_->members)(member, profileNamed("a", QStringLiteral("موقت"))));
        // Counted after the member was created and compared by difference, so the test does not
        // depend on how many withdrawn members there are.
        const qint64 before = countOf(makeMemberFilter(true));
        runTask(
            SetMemberWithdrawalUseCase(demo_->members)(FundId(fundId_), member->id, JalaliDate(1403, 5, 1)));
        QCOMPARE(countOf(makeMemberFilter(true)), before + 1);
        QCOMPARE(runTask(GetMemberDetailsUseCase(demo_->members)(FundId(fundId_), member->id))
                     .withdrawalDate->withoutTime(),
                 JalaliDate(1403, 5, 1));
        // An empty date takes the withdrawal back, and the count returns to its earlier value.
        runTask(SetMemberWithdrawalUseCase(demo_->members)(FundId(fundId_), member->id, std::nullopt));
        QCOMPARE(countOf(makeMemberFilter(true)), before);
        runTask(DeleteMemberUseCase(demo_->members)(FundId(fundId_), member->id));
        QCOMPARE(apiFailure(GetMemberDetailsUseCase(demo_->members)(FundId(fundId_), member->id)).statusCode,
                 404);
    }

    void largeDemoFund() {
        DevServerFixture large;
        // A second server with the large data set, separate from the shared one, so its thousands
        // of members do not slow down or change the other tests.
        QVERIFY2(large.start(demo::kCode, {QStringLiteral("--demo-size"), QStringLiteral("large")}),
                 qPrintable(large.errorString()));
        {
            // The inner block destroys the device before the server is stopped below.
            MembersDevice device(large);
            QVERIFY(device.signIn(demo::kManagerMobile));
            const std::shared_ptr<MyFund> fund = device.fundNamed(demo::kLargeFundName);
            QVERIFY(fund);
            const qint64 largeId = fund->id;
            const GetMemberListStatisticsUseCase statistics(device.members);
            const qint64 active = runTask(statistics(makeMemberFilter(false), FundId(largeId))).count;
            const qint64 withdrawn = runTask(statistics(makeMemberFilter(true), FundId(largeId))).count;
            // Only the total is fixed at 5000; how it is split between active and withdrawn is
            // left open, apart from there being some of each kind of interest here: withdrawn must
            // not be 0.
            QCOMPARE(active + withdrawn, qint64(5000));
            QVERIFY(withdrawn > 0);
            const MemberListPage page = runTask(FetchMemberPageUseCase(device.members)(
                firstMemberCursor(MemberSortItem::maxDeposit), makeMemberFilter(false), FundId(largeId)));
            // A full first page has 20 rows, and a next cursor must be there because more members
            // follow.
            QCOMPARE(page.items.size(), 20);
            QVERIFY(page.nextCursor);
        }
        QVERIFY(large.stop().clean());
    }

    void ownSettingsAndLeaving() {
        const SetMemberSettingsUseCase set(demo_->members);
        runTask(set(FundId(fundId_), true));
        // The setting is written as a bool but read back as text, where on is "1".
        QCOMPARE(runTask(GetMemberSettingsUseCase(demo_->members)(FundId(fundId_))).s, QStringLiteral("1"));
        runTask(set(FundId(fundId_), false));
        QCOMPARE(runTask(GetMemberSettingsUseCase(demo_->members)(FundId(fundId_))).s, QString());

        // A user of the fund leaves it; the stored default fund is cleared.
        auto member = std::make_unique<MembersDevice>(server_);
        // A separate device leaves the fund, so the manager signed in on demo_ keeps their
        // membership.
        QVERIFY(member->signIn(989121000003)); // a seeded member with a user
        // A default fund has to be stored first, otherwise finding none after leaving would prove
        // nothing.
        runTask(member->funds->setDefaultFund(DefaultFund{fundId_, demo::kFundName}));
        runTask(LeaveFundUseCase(member->members, member->funds)(FundId(fundId_)));
        QVERIFY(!member->funds->getDefaultFund());
        // Once out of the fund the user is refused with 403, unlike the 404 for a member that does
        // not exist.
        QCOMPARE(apiFailure(GetMemberSettingsUseCase(member->members)(FundId(fundId_))).statusCode, 403);
    }
};

PELVORA_GUILESS_TEST(TestMembersIntegration)
#include "tst_members_integration.moc"
