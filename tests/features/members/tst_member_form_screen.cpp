// The member form on screen over the shared fake repository: the fields each term shows, the loaded flag,
// the details view's marks, the withdrawal-date check, the invitation chip, numbers pasted into the card,
// IBAN and mobile fields, the picture-only back result and a close while the member loads.
#include "core/l10n/persian_text.h"
#include "core/l10n/typed_number_rules.h"
#include "features/members/form/member_form_screen.h"
#include "features/members/member_texts.h"
#include "model/requests/request_words.h"
#include "support/fakes/fake_member_repository.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/fields/jalali_date_field.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Has no linked user and no father name, and its audit names a creator but no later editor, which
// is why terms() expects a dash for the mobile and one audit line. With `pending`, the invited
// user's number is the sole mobile it holds.
MemberDetails screenMember(bool pending) {
    MemberDetails d;
    static_cast<Member&>(d) = makeMember({.id = 5,
                                          .fundID = 1,
                                          .joinRequestID = 0,
                                          .membershipNumber = 27,
                                          .membershipDate = JalaliDate(1400, 2, 3)});
    MemberProfile p;
    p.memberID = 5;
    p.firstName = QStringLiteral("مینا");
    p.lastName = QStringLiteral("رضایی");
    d.profile = p;
    if (pending) {
        User invited;
        invited.mobile = 989122222222;
        d.joinRequest = MemberJoinRequest{requeststatus::pending, invited};
    }
    d.audit.createdBy = 9;
    d.audit.createdAt = JalaliDate(1400, 2, 3);
    d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    return d;
}

// These are the rights of the person looking. The member on screen keeps default permissions, so
// the role text stays that of a plain member whatever is passed here.
TokenFundClaim screenClaim(AccessLevel members, bool all) {
    FundPermissions levels;
    levels.members = members;
    return TokenFundClaim{1, QStringLiteral("فعال"), 5, makeFundPermissions(all, levels)};
}

} // namespace

// Drives the real screen inside a KitWindow. open() builds the form over the fake repository; the
// tests then read its widgets, steer the replies through members_ and get the result of the route
// from outcome_. Holding members_->fetch stops the load, which is how loadedFlag() and
// closedWhileLoading() reach the time before the member arrives.
class TestMemberFormScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<FakeMemberRepository> members_;
    // Kept from the push, because the form may be gone by the time its result is read.
    std::shared_ptr<RouteOutcome> outcome_;

    // Pushes a plain widget first, so the form has a route beneath it to go back to. Pass
    // waitLoaded as false when the fetch is held, since the details cannot arrive then; a new
    // member has none to wait for.
    MemberFormScreen* open(MemberFormArgs args, bool waitLoaded = true) {
        kit_->navigator->pushRoute(new QWidget);
        // The use cases share one fake, so what a test sets on members_ reaches them. Approval
        // gets a null repository: a test that goes as far as approving a request has to supply
        // one.
        MemberFormUseCases useCases{
            GetMemberDetailsUseCase(members_),   GetNextMembershipNumberUseCase(members_),
            SaveMemberUseCase(members_),         UpdateMemberProfileUseCase(members_),
            UploadMemberAvatarUseCase(members_), DeleteMemberAvatarUseCase(members_),
            ApproveJoinRequestUseCase(nullptr),  ProposeMembershipNumberUseCase(members_),
            MemberPickerUseCases::over(members_)};
        auto* form = new MemberFormScreen(useCases, std::move(args));
        outcome_ = kit_->navigator->pushRoute(form)->outcome();
        KitWindow::settle();
        if (waitLoaded && !form->isNew())
            spinUntil([form] { return form->details().has_value(); });
        KitWindow::settle();
        return form;
    }

private slots:
    // Qt Test runs init() and cleanup() around each data row, so a fetch held in one row does not
    // reach the next. Member 5 has no invitation, member 6 a pending one.
    void init() {
        kit_ = std::make_unique<KitWindow>();
        members_ = std::make_shared<FakeMemberRepository>();
        members_->details.insert(5, screenMember(false));
        members_->details.insert(6, screenMember(true));
    }
    void cleanup() { kit_.reset(); }

    // What each signed-in member sees: the button, the access field, where the leader stands, the marks.
    void terms_data() {
        QTest::addColumn<AccessLevel>("level");
        QTest::addColumn<bool>("all");
        QTest::addColumn<bool>("ownProfile");
        QTest::addColumn<bool>("saveButton");
        QTest::addColumn<bool>("accessField");
        QTest::addColumn<bool>("accessEnabled");
        QTest::addColumn<bool>("numberEditable");
        QTest::addColumn<QString>("emptyFather");
        // The access field shows from read upwards, but its button needs the `a` flag, and editing
        // the number needs readWrite. The observer therefore sees the access field without being
        // able to use it, and has no save button.
        QTest::newRow("full manager")
            << AccessLevel::readWrite << true << false << true << true << true << true << "";
        QTest::newRow("members written, no a")
            << AccessLevel::readWrite << false << false << true << true << false << true << "";
        QTest::newRow("observer: details view")
            << AccessLevel::read << false << false << false << true << false << false << "—";
        // Even without access to members, the own profile can be saved and the father name is
        // open, while the number stays locked and the access field is missing.
        QTest::newRow("no access, own profile")
            << AccessLevel::none << false << true << true << false << false << false << "";
    }
    void terms() {
        QFETCH(AccessLevel, level);
        QFETCH(bool, all);
        QFETCH(bool, ownProfile);
        MemberFormScreen* form = open({screenClaim(level, all), 5, false, ownProfile, std::nullopt});
        QTEST(form->saveButton() != nullptr, "saveButton");
        QTEST(form->accessField() != nullptr, "accessField");
        // In the row without an access field there is no button to ask, so its accessEnabled value
        // is not used.
        if (form->accessField())
            QTEST(form->accessButton()->isEnabled(), "accessEnabled");
        QTEST(form->membershipNumberEdit()->isEnabled(), "numberEditable");
        QTEST(form->fatherNameEdit()->text(), "emptyFather");
        QCOMPARE(form->roleText(), member_texts::plainMember);
        QCOMPARE(form->auditLines().size(), 1);
        if (ownProfile)
            QCOMPARE(form->mobileEdit()->text(), QStringLiteral("—"));
    }

    void loadedFlag() {
        // The load waits on this until resolve(), so the form can be looked at before its data.
        // The save button must be off then, as the fields do not yet hold the member's values.
        members_->fetch.hold = std::make_shared<Pending<bool>>();
        MemberFormScreen* form =
            open({screenClaim(AccessLevel::readWrite, true), 5, false, false, std::nullopt}, false);
        QVERIFY(!form->saveButton()->isEnabled());
        members_->fetch.hold->resolve(true);
        QVERIFY(spinUntil([form] { return form->isLoaded(); }));
        QVERIFY(form->saveButton()->isEnabled());
        QCOMPARE(form->firstNameEdit()->text(), QStringLiteral("مینا"));
    }

    void newMemberStart() {
        MemberFormScreen* form =
            open({screenClaim(AccessLevel::readWrite, true), std::nullopt, false, false, std::nullopt});
        QCOMPARE(form->membershipNumberEdit()->text(), QStringLiteral("2"));
        QCOMPARE(form->title(), member_texts::addTitle);
        QVERIFY(form->saveButton()->isEnabled());
        // Ten characters make a full date with padded month and day, as in 1403/01/05, so the
        // field starts filled.
        QVERIFY(form->membershipDateField()->text().size() == 10);
    }

    void withdrawalDate_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("fieldError");
        // The two failures show in different places: a readable date before the membership date of
        // 1400/02/03 gives a message in the window and no field error, an unreadable one marks the
        // field and gives no message.
        QTest::newRow("same day") << "1400/02/03" << false << false;
        QTest::newRow("a day earlier") << "1400/02/02" << true << false;
        QTest::newRow("unreadable") << "1400/2" << false << true;
    }
    void withdrawalDate() {
        QFETCH(QString, left);
        QFETCH(bool, message);
        QFETCH(bool, fieldError);
        MemberFormScreen* form =
            open({screenClaim(AccessLevel::readWrite, true), 5, true, false, std::nullopt});
        form->withdrawalDateField()->setText(left);
        QCOMPARE(form->checkMemberForm(), !message && !fieldError);
        QCOMPARE(kit_->messages()->current().has_value(), message);
        QCOMPARE(form->withdrawalDateField()->formField()->errorText().has_value(), fieldError);
    }

    // The chip shows while the field holds the invited number.
    void invitationChip() {
        MemberFormScreen* form =
            open({screenClaim(AccessLevel::readWrite, true), 6, false, false, std::nullopt});
        QCOMPARE(form->mobileEdit()->text(), QStringLiteral("09122222222"));
        QVERIFY(form->isInvitationChipShown());
        QCOMPARE(form->invitationChip()->text(), isolatedText(requeststatus::pending)); // server text
        form->mobileEdit()->setText(QStringLiteral("09122222223"));
        QVERIFY(!form->isInvitationChipShown());
        // The chip follows the number, not the text: 9122222222 and 09122222222 are the same
        // mobile, so it comes back without the zero, while the changed last digit hid it.
        form->mobileEdit()->setText(QStringLiteral("9122222222"));
        QVERIFY(form->isInvitationChipShown());
    }

    void pictureOnlyBack() {
        MemberFormScreen* form =
            open({screenClaim(AccessLevel::readWrite, true), 5, false, false, std::nullopt});
        form->onPictureChanged(QByteArray("jpeg"));
        form->onPictureStatus(UploaderStatus::progressing);
        // maybePop() returns false twice for different reasons. Here an upload is under way and
        // the form stays open; further down it is idle, and the form does the closing itself so
        // that it can hand the picture back.
        QVERIFY(!kit_->navigator->maybePop());
        form->onPictureStatus(UploaderStatus::idle);
        QVERIFY(!kit_->navigator->maybePop()); // closes itself with the picture
        QVERIFY(spinUntil([this] { return outcome_->isDone(); }));
        // Read after isDone(), when the value is there. The casts throw if the form returned
        // another kind of result than a profile.
        const auto result = std::any_cast<MemberFormResult>(*outcome_->value());
        QCOMPARE(std::get<MemberProfile>(result).pickedAvatar.value_or(QByteArray()), QByteArray("jpeg"));
    }

    // A number pasted into its field as people copy it (after what was typed there): the whole value, as
    // typing it would show; what is not such a number is refused whole with a message, the field as it was.
    void pastedNumbers_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("message");
        namespace t = typed_number_texts;
        const QString& cardField = member_texts::bankCardNumber;
        const QString& ibanField = member_texts::bankSheba;
        const QString& mobileField = member_texts::user;
        const QString card = QStringLiteral("6037 9912 3456 7890");
        const QString iban = QStringLiteral("IR062960000000100324200001");
        const QString none;
        QTest::newRow("card: bare digits") << cardField << none << "6037991234567890" << card << none;
        QTest::newRow("card: dashes, Persian digits")
            << cardField << none << QStringLiteral("۶۰۳۷-۹۹۱۲-۳۴۵۶-۷۸۹۰") << card << none;
        QTest::newRow("card: a copied line") << cardField << none << " " + card + "\n" << card << none;
        // Four typed digits and twelve pasted make sixteen. With a whole card pasted after 6037,
        // two rows down, it would be twenty, so the paste is refused and 6037 stays.
        QTest::newRow("card: after its first digits") << cardField << "6037"
                                                      << "991234567890" << card << none;
        // A paste that is too long is refused, not cut. The mask alone would drop the 17th digit
        // and leave a number that looks complete.
        QTest::newRow("card: a 17th digit")
            << cardField << none << "60379912345678901" << none << tooManyDigitsRefusal(16);
        QTest::newRow("card: pasted after its first digits") << cardField << "6037"
                                                             << "6037991234567890"
                                                             << "6037" << tooManyDigitsRefusal(16);
        QTest::newRow("card: an IBAN") << cardField << none << iban << none << t::onlyDigits;
        // A leading minus gets its own message, while dashes between the groups of a card are
        // accepted.
        QTest::newRow("card: a sign") << cardField << none << "-6037991234567890" << none << t::sign;
        QTest::newRow("iban: with IR") << ibanField << none << iban << iban << none;
        QTest::newRow("iban: grouped, lower-case ir")
            << ibanField << none << "ir06 2960 0000 0010 0324 2000 01" << iban << none;
        QTest::newRow("iban: without IR, Persian digits")
            << ibanField << none << QStringLiteral("۰۶۲۹۶۰۰۰۰۰۰۰۱۰۰۳۲۴۲۰۰۰۰۱") << iban << none;
        QTest::newRow("iban: another country's")
            << ibanField << none << "DE89 3704 0044 0532 0130 00" << none << t::onlyDigits;
        QTest::newRow("iban: a 25th digit")
            << ibanField << none << iban + "7" << none << tooManyDigitsRefusal(24);
        // The country code turns into the local zero: +98, 0098 and a bare 98 all end as
        // 09121234567. The 98 has to come off before the digits are counted, as 989121234567 has
        // twelve and the field takes eleven.
        QTest::newRow("mobile: +98") << mobileField << none << "+989121234567"
                                     << "09121234567" << none;
        QTest::newRow("mobile: +98 grouped") << mobileField << none << "+98 912 123 4567"
                                             << "09121234567" << none;
        QTest::newRow("mobile: 0098") << mobileField << none << "00989121234567"
                                      << "09121234567" << none;
        QTest::newRow("mobile: 98, Persian digits")
            << mobileField << none << QStringLiteral("۹۸۹۱۲۱۲۳۴۵۶۷") << "09121234567" << none;
        QTest::newRow("mobile: local, dashes") << mobileField << none << "0912-123-4567"
                                               << "09121234567" << none;
        QTest::newRow("mobile: another country's")
            << mobileField << none << "+1 202 555 0123" << none << t::foreignMobile;
        QTest::newRow("mobile: a twelfth digit")
            << mobileField << none << "091212345678" << none << tooManyDigitsRefusal(11);
        QTest::newRow("mobile: a letter") << mobileField << none << "0912x" << none << t::onlyDigits;
    }
    void pastedNumbers() {
        QFETCH(QString, label);
        QFETCH(QString, typed);
        QFETCH(QString, pasted);
        kit_.reset();
        kit_ = std::make_unique<KitWindow>(QSize(1280, 1800)); // every field in sight
        MemberFormScreen* form =
            open({screenClaim(AccessLevel::readWrite, true), std::nullopt, false, false, std::nullopt});
        // The click comes first to give the field the focus: typeText() and pasteText() are not
        // told which field to fill.
        QVERIFY(clickField(form, label));
        typeText(typed);
        pasteText(pasted);
        QTEST(shownFieldText(form, label), "shown");
        QTEST(shownField(form, label)->errorText().value_or(QString()), "message");
    }

    void closedWhileLoading() {
        members_->fetch.hold = std::make_shared<Pending<bool>>();
        // QPointer turns null when the form is deleted, so the last check works whether or not the
        // pop has destroyed it.
        QPointer<MemberFormScreen> form =
            open({screenClaim(AccessLevel::readWrite, true), 5, false, false, std::nullopt}, false);
        // The order matters: the form is popped while its load is held, and the member arrives
        // afterwards. The resumed load must cope with a form that is gone, and a form that still
        // exists must not have taken the details.
        kit_->navigator->pop();
        members_->fetch.hold->resolve(true);
        KitWindow::settle();
        QVERIFY(!form || !form->details());
    }
};

PELVORA_TEST(TestMemberFormScreen)
#include "tst_member_form_screen.moc"
