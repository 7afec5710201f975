// The pure half of the member form: the terms, the fill, the start texts, the number and mobile fields, the
// masks and what saving builds.
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "core/l10n/mask_formatter.h"
#include "core/l10n/money_input.h"
#include "features/members/form/member_form_body.h"
#include "features/members/member_texts.h"
#include "model/funds/fund_preferences.h"
#include "model/requests/request_words.h"
#include "support/fakes/fake_member_repository.h"
#include "support/harness/api_client_set.h"
#include "support/harness/metatypes.h"
#include "support/harness/run_task.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/typed_length_limit.h"

#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

FundPermissions signedIn(AccessLevel members, bool all) {
    FundPermissions levels;
    levels.members = members;
    return makeFundPermissions(all, levels);
}

// The number is in international form without a plus: 989121111111 here is what the form shows as
// 09121111111. The id is the same for each user made here, so tests tell users apart by mobile.
User userWith(qint64 mobile) {
    User u;
    u.id = 3;
    u.mobile = mobile;
    return u;
}

// Plays one edit that takes the field from empty to the whole text, with the caret at its end. The
// formatter gets the text in one piece, unlike in membershipNumberField(), which inserts it into a
// QLineEdit character by character.
QString typedInto(const TextInputFormatter& formatter, const QString& text) {
    return formatter.formatEdit(TextEditValue::empty(), TextEditValue::withCaret(text, text.size())).text;
}

} // namespace

// Checks the form's rules mostly as values in, values out. The slots follow the life of a form:
// who may do what, what the fields start with, which texts they accept and what saving builds. Two
// marks in the rows must not be mixed up: the dash is text that a field really shows, while the
// bracketed none is put in by the test for an optional without a value.
class TestMemberFormBody : public QObject {
    Q_OBJECT

private slots:
    // readOnly needs a level below readWrite on someone else's profile; locked needs a level below
    // readWrite or the own profile; managersView needs at least read. With read on the own
    // profile, readOnly is thus false but locked is true, and readWrite does not lift that lock.
    // canGrant takes the `all` flag: readWrite on members is not enough.
    void terms_data() {
        QTest::addColumn<AccessLevel>("members");
        QTest::addColumn<bool>("ownProfile");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("managersView");
        QTest::addColumn<bool>("canGrant");
        QTest::newRow("no access") << AccessLevel::none << false << false << true << true << false << false;
        QTest::newRow("no access, own profile")
            << AccessLevel::none << true << false << false << true << false << false;
        QTest::newRow("read") << AccessLevel::read << false << false << true << true << true << false;
        QTest::newRow("read, own profile")
            << AccessLevel::read << true << false << false << true << true << false;
        QTest::newRow("readWrite") << AccessLevel::readWrite << false << false << false << false << true
                                   << false;
        QTest::newRow("readWrite, own profile")
            << AccessLevel::readWrite << true << false << false << true << true << false;
        QTest::newRow("all sections")
            << AccessLevel::readWrite << false << true << false << false << true << true;
    }
    void terms() {
        QFETCH(AccessLevel, members);
        QFETCH(bool, ownProfile);
        QFETCH(bool, all);
        const MemberFormTerms t = memberFormTerms(signedIn(members, all), ownProfile);
        QTEST(t.readOnly, "readOnly");
        QTEST(t.locked, "locked");
        QTEST(t.managersView, "managersView");
        QTEST(t.canGrant, "canGrant");
    }

    // The three flags choose the title for a new member, a read-only view and a withdrawn member,
    // in that order. The role text is worked out from the permissions alone.
    void titles() {
        QCOMPARE(memberFormTitle(true, false, false), member_texts::addTitle);
        QCOMPARE(memberFormTitle(false, false, true), member_texts::editWithdrawnTitle);
        QCOMPARE(memberFormTitle(false, true, false), member_texts::detailsTitle);
        QCOMPARE(memberRoleText(FundPermissions{}), member_texts::plainMember);
        QCOMPARE(memberRoleText(makeFundPermissions(true)), QStringLiteral("مدیر کل"));
    }

    // What the fill shows for the mobile, the withdrawal date, an empty father name and no gender.
    void fill_data() {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("ownProfile");
        QTest::addColumn<QString>("link"); // "none", "user", "pending"
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("withdrawal");
        QTest::addColumn<QString>("father");
        QTest::addColumn<QString>("gender"); // "<none>"
        QTest::addColumn<bool>("chip");
        // In the read-only view a missing value shows as a dash. An editable field stays empty
        // instead, as a dash there would be text to delete before typing.
        QTest::newRow("read-only, no user") << true << false << "none"
                                            << "—"
                                            << "—"
                                            << "—"
                                            << "—" << false;
        QTest::newRow("editable, no user") << false << false << "none"
                                           << ""
                                           << ""
                                           << ""
                                           << "<none>" << false;
        // The own profile mixes both: mobile and withdrawal date show the dash like the read-only
        // view, while father name and gender stay open and empty.
        QTest::newRow("own profile, no user") << false << true << "none"
                                              << "—"
                                              << "—"
                                              << ""
                                              << "<none>" << false;
        QTest::newRow("editable, linked user") << false << false << "user"
                                               << "09121111111"
                                               << ""
                                               << ""
                                               << "<none>" << false;
        // This member has a linked user and a pending request with different numbers. The field
        // shows the invited 09122222222, not the linked 09121111111, and the number for the chip
        // is set.
        QTest::newRow("editable, pending invitation") << false << false << "pending"
                                                      << "09122222222"
                                                      << ""
                                                      << ""
                                                      << "<none>" << true;
    }
    void fill() {
        QFETCH(bool, readOnly);
        QFETCH(bool, ownProfile);
        QFETCH(QString, link);
        MemberDetails d;
        // Assigns the Member base part as a whole, so it comes before the single fields set below,
        // which it could otherwise overwrite.
        static_cast<Member&>(d) =
            makeMember({.id = 5, .membershipNumber = 7, .membershipDate = JalaliDate(1402, 5, 9)});
        MemberProfile p;
        p.firstName = QStringLiteral("مینا");
        // Card and IBAN go in as bare digits; the groups of four and the IR in front are added by
        // the fill, as the checks below show.
        p.personal.bankCardNumber = QStringLiteral("6037991234567890");
        p.personal.bankSheba = QStringLiteral("120000000000000000000001");
        d.profile = p;
        if (link == "user")
            d.user = userWith(989121111111);
        if (link == "pending") {
            d.user = userWith(989121111111);
            d.joinRequest = MemberJoinRequest{requeststatus::pending, userWith(989122222222)};
        }
        d.leaderID = 8;
        d.leader = LeaderRef{PersonName{QStringLiteral("علی"), QStringLiteral("نیک")}};
        const MemberFormFill fill = memberFormFill(d, readOnly, ownProfile);
        QTEST(fill.texts.mobile, "mobile");
        QTEST(fill.texts.withdrawalDate, "withdrawal");
        QTEST(fill.texts.fatherName, "father");
        // An unset gender becomes the test's own mark, so it cannot pass for an empty text or for
        // the dash of the read-only view.
        QTEST(fill.texts.gender.value_or(QStringLiteral("<none>")), "gender");
        QTEST(fill.pendingInvitationMobile.has_value(), "chip");
        QCOMPARE(fill.texts.membershipNumber, QStringLiteral("7"));
        QCOMPARE(fill.texts.membershipDate, QStringLiteral("1402/05/09"));
        QCOMPARE(fill.texts.bankCardNumber, QStringLiteral("6037 9912 3456 7890"));
        QCOMPARE(fill.texts.bankSheba, QStringLiteral("IR120000000000000000000001"));
        QCOMPARE(fill.leader->id, 8);
        QCOMPARE(fill.leader->profile.lastName, QStringLiteral("نیک"));
    }

    void newMember() {
        // The name is taken from the request's creator, the mobile from the user it was created
        // for. Without a request, as in the second call, both stay empty and just the number and
        // the date are filled.
        FundRequestItem request;
        request.creator = UserName{QStringLiteral("سارا"), QStringLiteral("کاظمی")};
        request.createdForUser = userWith(989123334444);
        const MemberFormTexts t = newMemberTexts(request, 41, JalaliDate(1403, 1, 5));
        QCOMPARE(t.firstName, QStringLiteral("سارا"));
        QCOMPARE(t.mobile, QStringLiteral("09123334444"));
        QCOMPARE(t.membershipNumber, QStringLiteral("41"));
        QCOMPARE(t.membershipDate, QStringLiteral("1403/01/05"));
        const MemberFormTexts plain = newMemberTexts(std::nullopt, 2, JalaliDate(1403, 1, 5));
        QVERIFY(plain.firstName.isEmpty() && plain.mobile.isEmpty() && !plain.gender);
    }

    // The membership-number field: digits only, leading zeros dropped, at most 18.
    void membershipNumberField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("leading zeros") << "007"
                                       << "7";
        QTest::newRow("a lone zero") << "0"
                                     << "";
        QTest::newRow("Persian digits") << "۱۲۳"
                                        << "123";
        QTest::newRow("letters dropped") << "1a2"
                                         << "12";
        // Any eighteen digits fit a qint64, while nineteen may exceed its largest value,
        // 9223372036854775807. The digit typed last is the one dropped, so what was already there
        // does not shift.
        QTest::newRow("19 digits") << "1234567890123456789"
                                   << "123456789012345678";
    }
    void membershipNumberField() {
        QFETCH(QString, typed);
        QLineEdit edit;
        setTypedLengthLimit(&edit, 18);
        attachInputFormatter(&edit, std::make_shared<DigitsInputFormatter>(1));
        // One insert for each character, as in typing, so the limit and the formatter act between
        // the keys: for 007 the zeros vanish as they come and the 7 is left.
        for (const QChar c : typed)
            edit.insert(QString(c));
        QTEST(edit.text(), "shown");
    }

    void nextNumber_data() {
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<qint64>("proposed");
        // With nothing stored the proposal is 2. A stored 41 is passed on as it is, and the
        // largest qint64 is cut down to maxNumber.
        QTest::newRow("unset") << std::optional<qint64>() << qint64(2);
        QTest::newRow("41") << std::optional<qint64>(41) << qint64(41);
        QTest::newRow("above the cap") << std::optional<qint64>(std::numeric_limits<qint64>::max())
                                       << GetNextMembershipNumberUseCase::maxNumber;
    }
    void nextNumber() {
        QFETCH(std::optional<qint64>, stored);
        ApiClientSet set(QUrl(QStringLiteral("http://127.0.0.1:9/v1")), 1000);
        // The counter has to be saved under fund 12, the one asked for below, and in the same
        // prefs object that MemberApi gets. The use case returns its number directly, so there is
        // no task to run for it.
        if (stored)
            runTask(fundprefs::saveNextMembershipNumber(*set.prefs, 12, *stored));
        auto api = std::make_shared<MemberApi>(set.client, set.cache, set.prefs);
        QTEST(GetNextMembershipNumberUseCase(api)(FundId(12)), "proposed");
    }

    // The proposal is the counter, raised past every number the fund's members hold, withdrawn ones too.
    void proposedNumber_data() {
        // The result is the larger of the counter and the highest number plus one: 41 against a
        // counter of 2 gives 42, a counter of 60 stands above 41, and a withdrawn member's 55
        // gives 56 though the active ones end at 10.
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<QList<qint64>>("active");
        QTest::addColumn<QList<qint64>>("withdrawn");
        QTest::addColumn<int>("reply"); // 0 the pages, 1 unreachable, 2 unreachable with cached pages
        QTest::addColumn<qint64>("proposed");
        const QList<qint64> none;
        QTest::newRow("41 members, a new computer")
            << qint64(2) << QList<qint64>{41, 40, 2} << none << 0 << qint64(42);
        QTest::newRow("the counter above them")
            << qint64(60) << QList<qint64>{41, 7} << none << 0 << qint64(60);
        QTest::newRow("a withdrawn member holds the largest")
            << qint64(2) << QList<qint64>{10, 3} << QList<qint64>{55} << 0 << qint64(56);
        QTest::newRow("no member yet") << qint64(2) << none << none << 0 << qint64(2);
        // A number past the cap cannot be proposed, so the counter's 2 stands rather than
        // maxNumber plus one.
        QTest::newRow("at the cap") << qint64(2) << QList<qint64>{GetNextMembershipNumberUseCase::maxNumber}
                                    << none << 0 << qint64(2);
        QTest::newRow("unreachable: the counter") << qint64(5) << QList<qint64>{41} << none << 1 << qint64(5);
        // The fetch fails here too, but the pages kept with the error hold 41, so the result is
        // 42. In the row before there are no such pages and the counter of 5 is what remains.
        QTest::newRow("unreachable: the cached pages")
            << qint64(5) << QList<qint64>{41} << none << 2 << qint64(42);
    }
    void proposedNumber() {
        QFETCH(qint64, stored);
        QFETCH(QList<qint64>, active);
        QFETCH(QList<qint64>, withdrawn);
        QFETCH(int, reply);
        auto repository = std::make_shared<FakeMemberRepository>();
        repository->nextMembershipNumber = stored;
        const auto row = [](qint64 number, bool withdrawn) {
            MemberListItem item;
            static_cast<Member&>(item) = makeMember({.id = number, .membershipNumber = number});
            if (withdrawn)
                item.withdrawalDate = JalaliDate(1402, 1, 1);
            return item;
        };
        for (const qint64 number : active)
            repository->members << row(number, false);
        for (const qint64 number : withdrawn)
            repository->members << row(number, true);
        if (reply > 0) {
            ApiException unreachable(0, QStringLiteral("اتصال برقرار نشد."));
            if (reply == 2) {
                // The exception itself carries the cached page, so the use case has to look into
                // the error to find the members. The copy must be taken after the loops above have
                // filled the repository, or it would be empty.
                MemberListPage cached;
                cached.items = repository->members;
                unreachable.cached = cached;
            }
            repository->fetchPage.error = unreachable;
        }
        QTEST(runTask(ProposeMembershipNumberUseCase(repository)(FundId(12))), "proposed");
        // One page of each list, sorted by membership number, descending.
        QCOMPARE(repository->fetchPage.calls.size(), 2);
        // Descending order puts the largest number first, so one page of each list is enough
        // however long the lists are. The two calls are expected in the unreachable rows as well:
        // a failed fetch of the first list must not keep the second from being asked for.
        for (const auto& call : repository->fetchPage.calls) {
            QVERIFY(call.cursor.membershipNumber.is_object());
            QVERIFY(call.cursor.desc);
        }
        QCOMPARE(repository->fetchPage.calls[1].filter.withdrawn, true);
    }

    void mobile_data() {
        // Checking and converting are separate. The conversion adds 980000000000 to the digits
        // read as a number: 09121234567 is 9121234567 and becomes 989121234567. It does the same
        // for wrong lengths, 091 giving 980000000091, so its result means something just for a
        // text that validateMemberMobile() accepts.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<std::optional<qint64>>("number");
        QTest::newRow("11 digits") << "09121234567" << true << std::optional<qint64>(989121234567);
        QTest::newRow("10 digits") << "9121234567" << true << std::optional<qint64>(989121234567);
        QTest::newRow("empty") << "" << true << std::optional<qint64>();
        QTest::newRow("second digit not 9") << "08121234567" << false << std::optional<qint64>(988121234567);
        // One digit too many carries into the country code: 91212345678 plus 980000000000 is
        // 1071212345678, which no longer starts with 98.
        QTest::newRow("12 digits") << "091212345678" << false << std::optional<qint64>(1071212345678);
        QTest::newRow("3 digits") << "091" << false << std::optional<qint64>(980000000091);
        // The dash is what the fill shows for a missing mobile, so it counts as empty here: no
        // error and no number.
        QTest::newRow("dash") << "—" << true << std::optional<qint64>();
    }
    void mobile() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(!validateMemberMobile(text).has_value(), valid);
        if (!valid)
            QCOMPARE(*validateMemberMobile(text), member_texts::mobileInvalid);
        QTEST(mobileNumberOfText(text), "number");
    }

    void masks_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("digits");
        // This finds the namespace although the class has a slot of the same name, because lookup
        // of a name before the scope operator passes over functions.
        QTest::newRow("card, 16 digits") << masks::bankCard << "6037991234567890"
                                         << "6037 9912 3456 7890"
                                         << "6037991234567890";
        QTest::newRow("card, Persian digits, extra dropped") << masks::bankCard << "۶۰۳۷۹۹۱۲۳۴۵۶۷۸۹۰۱"
                                                             << "6037 9912 3456 7890"
                                                             << "6037991234567890";
        QTest::newRow("card, partial") << masks::bankCard << "60379"
                                       << "6037 9"
                                       << "60379";
        // The IR belongs to the mask, not to the digits: typed along it is not doubled, and left
        // out it is added, as the next row shows. With no digit at all the text stays empty rather
        // than a bare IR.
        QTest::newRow("IBAN, 24 digits") << masks::iban << "IR120000000000000000000001"
                                         << "IR120000000000000000000001"
                                         << "120000000000000000000001";
        QTest::newRow("IBAN typed without IR") << masks::iban << "12"
                                               << "IR12"
                                               << "12";
        QTest::newRow("no digits") << masks::iban << "IR"
                                   << ""
                                   << "";
    }
    void masks() {
        QFETCH(QString, mask);
        QFETCH(QString, typed);
        const MaskFormatter formatter(mask);
        QTEST(typedInto(formatter, typed), "shown");
        QTEST(MaskFormatter::unmaskedDigits(typedInto(formatter, typed)), "digits");
        // Round trip: the masked text typed again is unchanged.
        QCOMPARE(typedInto(formatter, typedInto(formatter, typed)), typedInto(formatter, typed));
    }

    // Unreadable dates are field errors; the withdrawal date may equal the membership date.
    void dates_data() {
        QTest::addColumn<QString>("joined");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<bool>("beforeMembership");
        // The two result columns stand for two checks. Unreadable is a text that gives no date;
        // beforeMembership is a wrong order of two readable dates, as with 1402/05/08 against
        // 1402/05/09. An empty birth date is no error, an empty membership date is one.
        QTest::newRow("same day") << "1402/05/09"
                                  << "1402/05/09"
                                  << "" << false << false;
        QTest::newRow("a day earlier") << "1402/05/09"
                                       << "1402/05/08"
                                       << "" << false << true;
        QTest::newRow("short month") << "1402/5"
                                     << ""
                                     << "" << true << false;
        QTest::newRow("bad birth date") << "1402/05/09"
                                        << ""
                                        << "13xx/01/01" << true << false;
        QTest::newRow("no membership date") << ""
                                            << ""
                                            << "" << true << false;
    }
    void dates() {
        QFETCH(QString, joined);
        QFETCH(QString, left);
        QFETCH(QString, birth);
        MemberFormTexts t;
        t.membershipDate = joined;
        t.withdrawalDate = left;
        t.birthDate = birth;
        QTEST(memberDateErrors(t, true).any(), "unreadable");
        QTEST(withdrawalDateError(t, true).has_value(), "beforeMembership");
    }

    // What saving builds: the picture marks, trimmed texts, digits of the masked fields.
    void body_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("picture"); // 0 unchanged, 1 uploaded, 2 removed
        QTest::addColumn<QString>("avatarURL");
        QTest::addColumn<bool>("picked");
        // Unchanged has its own mark: an avatarURL that is present but empty. In the other rows
        // the URL is absent, and pickedAvatar tells an upload from a removal.
        QTest::newRow("existing, unchanged") << true << 0 << "" << false;
        QTest::newRow("existing, uploaded") << true << 1 << "<none>" << true;
        QTest::newRow("existing, removed") << true << 2 << "<none>" << false;
        QTest::newRow("new, uploaded") << false << 1 << "<none>" << true;
        QTest::newRow("new, none") << false << 0 << "<none>" << false;
    }
    void body() {
        QFETCH(bool, existing);
        QFETCH(int, picture);
        MemberFormInput in;
        in.fundId = 12;
        if (existing)
            in.memberId = 5;
        // One optional carries three states: an empty byte array is no change, bytes are a new
        // picture, nullopt is a removal. Mixing up the first and the last would make an untouched
        // picture count as removed.
        in.picture = picture == 0   ? MemberPicture(QByteArray())
                     : picture == 1 ? MemberPicture("jpeg")
                                    : std::nullopt;
        in.texts.firstName = QStringLiteral("  مینا ");
        in.texts.membershipNumber = QStringLiteral("12");
        in.texts.membershipDate = QStringLiteral("1402/05/09");
        // The dash and an IR without digits hold no value, so both must come out unset below. The
        // card number has eight digits: the builder strips the gap and passes them on without
        // checking the length.
        in.texts.fatherName = QStringLiteral("—");
        in.texts.bankCardNumber = QStringLiteral("6037 9912");
        in.texts.bankSheba = QStringLiteral("IR");
        in.texts.mobile = QStringLiteral("09121234567");
        in.leaderId = 8;
        const MemberFormBuilt built = memberFormBody(in);
        QTEST(built.profile.avatarURL.value_or(QStringLiteral("<none>")), "avatarURL");
        QTEST(built.profile.pickedAvatar.has_value(), "picked");
        QCOMPARE(built.profile.firstName, QStringLiteral("مینا"));
        QVERIFY(!built.profile.personal.fatherName);
        QCOMPARE(*built.profile.personal.bankCardNumber, QStringLiteral("60379912"));
        QVERIFY(!built.profile.personal.bankSheba);
        QCOMPARE(*built.mobile, 989121234567);
        QCOMPARE(built.member.membershipNumber, 12);
        QCOMPARE(built.member.joinRequestID, std::optional<qint64>(0));
        QCOMPARE(*built.member.leaderID, 8);
        // A picture result comes back for an existing member whose picture was changed or removed;
        // a new member gives none, even with a picture uploaded.
        QCOMPARE(memberPictureResult(existing, false, in.picture).has_value(), existing && picture != 0);
    }
};

PELVORA_TEST(TestMemberFormBody)
#include "tst_member_form_body.moc"
