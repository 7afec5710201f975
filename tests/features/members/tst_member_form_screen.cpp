// The member form on screen over the shared fake repository: the fields each term shows, the loaded flag,
// the details view's marks, the withdrawal-date check, the invitation chip, the picture-only back result and
// a close while the member loads.
#include "features/members/form/member_form_screen.h"
#include "features/members/member_texts.h"
#include "model/requests/request_words.h"
#include "support/fakes/fake_member_repository.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/spin_until.h"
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

TokenFundClaim screenClaim(AccessLevel members, bool all) {
    FundPermissions levels;
    levels.members = members;
    return TokenFundClaim{1, QStringLiteral("فعال"), 5, makeFundPermissions(all, levels)};
}

} // namespace

class TestMemberFormScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<KitWindow> kit_;
    std::shared_ptr<FakeMemberRepository> members_;
    std::shared_ptr<RouteOutcome> outcome_;

    MemberFormScreen* open(MemberFormArgs args, bool waitLoaded = true) {
        kit_->navigator->pushRoute(new QWidget);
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
        QTest::newRow("full manager")
            << AccessLevel::readWrite << true << false << true << true << true << true << "";
        QTest::newRow("members written, no a")
            << AccessLevel::readWrite << false << false << true << true << false << true << "";
        QTest::newRow("observer: details view")
            << AccessLevel::read << false << false << false << true << false << false << "—";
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
        QVERIFY(form->membershipDateField()->text().size() == 10);
    }

    void withdrawalDate_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("fieldError");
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
        QCOMPARE(form->invitationChip()->text(), requeststatus::pending);
        form->mobileEdit()->setText(QStringLiteral("09122222223"));
        QVERIFY(!form->isInvitationChipShown());
        form->mobileEdit()->setText(QStringLiteral("9122222222"));
        QVERIFY(form->isInvitationChipShown());
    }

    void pictureOnlyBack() {
        MemberFormScreen* form =
            open({screenClaim(AccessLevel::readWrite, true), 5, false, false, std::nullopt});
        form->onPictureChanged(QByteArray("jpeg"));
        form->onPictureStatus(UploaderStatus::progressing);
        QVERIFY(!kit_->navigator->maybePop());
        form->onPictureStatus(UploaderStatus::idle);
        QVERIFY(!kit_->navigator->maybePop()); // closes itself with the picture
        QVERIFY(spinUntil([this] { return outcome_->isDone(); }));
        const auto result = std::any_cast<MemberFormResult>(*outcome_->value());
        QCOMPARE(std::get<MemberProfile>(result).pickedAvatar.value_or(QByteArray()), QByteArray("jpeg"));
    }

    void closedWhileLoading() {
        members_->fetch.hold = std::make_shared<Pending<bool>>();
        QPointer<MemberFormScreen> form =
            open({screenClaim(AccessLevel::readWrite, true), 5, false, false, std::nullopt}, false);
        kit_->navigator->pop();
        members_->fetch.hold->resolve(true);
        KitWindow::settle();
        QVERIFY(!form || !form->details());
    }
};

PELVORA_TEST(TestMemberFormScreen)
#include "tst_member_form_screen.moc"
