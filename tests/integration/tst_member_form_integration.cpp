// The member form and the member search against the development server (a child process): members added
// with a registered user's number, an unregistered number (412, saved without it) and a number linked to
// another member (428, moved); a bank card edited and shown masked again; access granted on deposits; the
// approval of a join request creating its member; searches by membership number and by a deposit range.
#include "api/funds/fund_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "api/requests/request_api.h"
#include "api/requests/request_use_cases.h"
#include "core/l10n/money.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/members/form/member_access_dialog.h"
#include "features/members/form/member_form_routes.h"
#include "features/members/search/member_search_body.h"
#include "features/members/search/member_search_dialogs.h"
#include "model/requests/request_words.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/fields/jalali_date_field.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <list>

using namespace pelvora;
using namespace pelvora::test;

namespace {

// Awaits the form's route and stores its result (the pointer is copied into the coroutine's frame).
QCoro::Task<void> storeFormResult(QCoro::Task<std::optional<MemberFormResult>> task,
                                  std::optional<std::optional<MemberFormResult>>* out) {
    *out = co_await std::move(task);
}

} // namespace

class TestMemberFormIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<RequestApi> requests_;
    TokenFundClaim claim_;
    std::unique_ptr<KitWindow> kit_;

    void registerUseCases() {
        putService(std::make_shared<GetMemberDetailsUseCase>(members_));
        putService(std::make_shared<GetNextMembershipNumberUseCase>(members_));
        putService(std::make_shared<SaveMemberUseCase>(members_));
        putService(std::make_shared<UpdateMemberProfileUseCase>(members_));
        putService(std::make_shared<UploadMemberAvatarUseCase>(members_));
        putService(std::make_shared<DeleteMemberAvatarUseCase>(members_));
        putService(std::make_shared<ApproveJoinRequestUseCase>(requests_));
    }

    // Opens the form; its result lands in `result` (kept by the fixture until the window is gone) once the
    // form closes.
    MemberFormScreen* openForm(MemberFormArgs args, std::optional<std::optional<MemberFormResult>>*& result) {
        result = &results_.emplace_back();
        auto opening = openMemberForm(kit_->navigator, std::move(args));
        runningForms_.push_back(storeFormResult(std::move(opening), result));
        KitWindow::settle();
        auto* form = qobject_cast<MemberFormScreen*>(kit_->topContent());
        if (form && !form->isNew())
            spinUntil([form] { return form->isLoaded() || form->isReadOnly(); }, 10000);
        return form;
    }
    std::vector<QCoro::Task<void>> runningForms_;
    std::list<std::optional<std::optional<MemberFormResult>>> results_;

    // Clicks the named button of the warning dialog on top, once it is there.
    bool answerWarning(const QString& button) {
        if (!spinUntil(
                [this] {
                    return kit_->topContent() && kit_->topContent()->objectName() == "memberWarningDialog";
                },
                10000))
            return false;
        kit_->topContent()->findChild<QPushButton*>(button)->click();
        return true;
    }

    void fillNew(MemberFormScreen* form, const QString& last, qint64 number, const QString& mobile) {
        form->firstNameEdit()->setText(QStringLiteral("عضو"));
        form->lastNameEdit()->setText(last);
        form->membershipNumberEdit()->setText(QString::number(number));
        form->mobileEdit()->setText(mobile);
    }

    std::optional<MemberListItem> memberNumbered(qint64 number) {
        MemberFilter filter = makeMemberFilter(false, {.membershipNumber = number});
        const MemberListPage page =
            runTask(FetchMemberPageUseCase(members_)(MemberCursor{}, filter, FundId(claim_.fundId)));
        for (const MemberListItem& row : page.items)
            if (row.membershipNumber == number)
                return row;
        return std::nullopt;
    }

private slots:
    void initTestCase() {
        QVERIFY2(server_.start(), qPrintable(server_.errorString()));
        device_ = signedInDevice(server_);
        QVERIFY(device_);
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        requests_ = std::make_shared<RequestApi>(device_->client, device_->prefs);
        const std::shared_ptr<MyFund> fund = device_->fundNamed();
        QVERIFY(fund);
        claim_.fundId = fund->id;
        claim_.memberId = fund->member.id;
        claim_.permissions = makeFundPermissions(true);
    }
    void init() {
        kit_ = std::make_unique<KitWindow>();
        registerUseCases();
    }
    void cleanup() {
        kit_.reset();
        runningForms_.clear();
        results_.clear();
    }

    // A registered user's number: the member is saved with it (the server links or invites the user).
    void addWithRegisteredNumber() {
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, std::nullopt, false, false, std::nullopt}, result);
        QVERIFY(form);
        fillNew(form, QStringLiteral("ثبت‌شده"), 9101, QStringLiteral("09120000004"));
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return result->has_value(); }, 10000));
        QVERIFY(**result);
        const auto& saved = std::get<MemberJoinRequest>(***result);
        QVERIFY(saved.createdForUser);
        QCOMPARE(saved.createdForUser->mobile, 989120000004);
        const std::optional<MemberListItem> row = memberNumbered(9101);
        QVERIFY(row);
        const MemberDetails details =
            runTask(GetMemberDetailsUseCase(members_)(FundId(claim_.fundId), row->id));
        QVERIFY(details.user || (details.joinRequest && details.joinRequest->createdForUser &&
                                 details.joinRequest->createdForUser->mobile == 989120000004));
        // The next default number follows the create.
        QCOMPARE(GetNextMembershipNumberUseCase(members_)(FundId(claim_.fundId)), 9102);
    }

    // An unregistered number: 412, "عضو بدون شماره موبایل", saved without it.
    void addWithUnregisteredNumber() {
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, std::nullopt, false, false, std::nullopt}, result);
        fillNew(form, QStringLiteral("بی‌کاربر"), 9102, QStringLiteral("09129998877"));
        form->saveButton()->click();
        QVERIFY(answerWarning(QStringLiteral("confirmButton")));
        QVERIFY(spinUntil([&] { return result->has_value(); }, 10000));
        QVERIFY(**result);
        QVERIFY(!std::get<MemberJoinRequest>(***result).createdForUser);
        const std::optional<MemberListItem> row = memberNumbered(9102);
        QVERIFY(row);
        QVERIFY(!row->userID);
    }

    // A number linked to another member: 428, "انتقال کاربر", the user moved to the new member.
    void addWithNumberOfAnotherMember() {
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, std::nullopt, false, false, std::nullopt}, result);
        fillNew(form, QStringLiteral("جابه‌جا"), 9103, QStringLiteral("09120000001"));
        form->saveButton()->click();
        QVERIFY(answerWarning(QStringLiteral("confirmButton")));
        QVERIFY(spinUntil([&] { return result->has_value(); }, 10000));
        QVERIFY(**result);
        QVERIFY(!std::get<MemberJoinRequest>(***result).createdForUser);
        const std::optional<MemberListItem> row = memberNumbered(9103);
        QVERIFY(row && row->user);
        QCOMPARE(row->user->mobile, 989120000001);
    }

    // The bank card typed into the mask, saved (profile only), shown masked again.
    void editBankCard() {
        const std::optional<MemberListItem> row = memberNumbered(9102);
        QVERIFY(row);
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, row->id, false, false, std::nullopt}, result);
        QVERIFY(form && form->isLoaded());
        form->bankCardEdit()->setFocus();
        QTest::keyClicks(form->bankCardEdit(), QStringLiteral("6037991234567890"));
        QCOMPARE(form->bankCardEdit()->text(), QStringLiteral("6037 9912 3456 7890"));
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return result->has_value(); }, 10000));
        const MemberDetails details =
            runTask(GetMemberDetailsUseCase(members_)(FundId(claim_.fundId), row->id));
        QCOMPARE(details.profile->personal.bankCardNumber.value_or(QString()),
                 QStringLiteral("6037991234567890"));

        std::optional<std::optional<MemberFormResult>>* again = nullptr;
        MemberFormScreen* reopened = openForm({claim_, row->id, false, false, std::nullopt}, again);
        QCOMPARE(reopened->bankCardEdit()->text(), QStringLiteral("6037 9912 3456 7890"));
    }

    // Access to deposits granted as read through the access dialog.
    void grantReadOnDeposits() {
        const std::optional<MemberListItem> row = memberNumbered(9102);
        QVERIFY(row);
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, row->id, false, false, std::nullopt}, result);
        QVERIFY(form->accessButton() && form->accessButton()->isEnabled());
        form->accessButton()->click();
        QVERIFY(spinUntil([this] { return qobject_cast<MemberAccessDialog*>(kit_->topContent()); }));
        auto* dialog = qobject_cast<MemberAccessDialog*>(kit_->topContent());
        dialog->readBox(4)->click(); // "همه واریزها و برداشت‌های سپرده"
        dialog->confirmButton()->click();
        QVERIFY(spinUntil([&] { return form->roleText() == QStringLiteral("ناظر"); }));
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return result->has_value(); }, 10000));
        const MemberDetails details =
            runTask(GetMemberDetailsUseCase(members_)(FundId(claim_.fundId), row->id));
        QCOMPARE(details.permissions.deposits, AccessLevel::read);
        QCOMPARE(details.permissions.members, AccessLevel::none);
    }

    // A waiting join request approved through the form: its member is created, the request answered.
    void approveJoinRequest() {
        const RequestPage page = runTask(requests_->fetchRequestPage(
            FundId(claim_.fundId),
            makeRequestFilter({.type = {requesttype::join}, .status = QStringList{requeststatus::pending}}),
            RequestCursor{}));
        std::optional<FundRequestItem> join;
        for (const FundRequestItem& item : page.items)
            if (item.createdForUser && item.createdBy == item.createdForUser->id)
                join = item;
        if (!join)
            QSKIP("the demo fund has no waiting join request");
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, std::nullopt, false, false, join}, result);
        QVERIFY(!form->mobileField()->editor()->isEnabled());
        form->membershipNumberEdit()->setText(QStringLiteral("9104"));
        form->saveButton()->click();
        QVERIFY(spinUntil([&] { return result->has_value(); }, 10000));
        QVERIFY(**result);
        QCOMPARE(std::get<FundRequest>(***result).status, requeststatus::approved);
        const std::optional<MemberListItem> row = memberNumbered(9104);
        QVERIFY(row && row->userID);
        QCOMPARE(*row->userID, join->createdForUser->id);
    }

    // The search dialog by membership number, and a deposit range typed in tomans.
    void search() {
        std::optional<std::optional<MemberFilter>> chosen;
        kit_->navigator->pushRoute(new QWidget);
        auto asking = openMemberSearch(
            kit_->topContent(),
            GetCurrencyUseCase(std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>())),
            claim_, makeMemberFilter(false));
        auto waiter = [&chosen](QCoro::Task<std::optional<MemberFilter>> task) -> QCoro::Task<void> {
            chosen = co_await std::move(task);
        };
        auto waiting = waiter(std::move(asking));
        KitWindow::settle();
        auto* dialog = qobject_cast<MemberSearchDialog*>(kit_->topContent());
        QVERIFY(dialog);
        dialog->fields()->membershipNumber()->setText(QStringLiteral("9103"));
        dialog->searchButton()->click();
        QVERIFY(spinUntil([&] { return chosen.has_value(); }));
        QVERIFY(*chosen);
        const MemberListPage byNumber =
            runTask(FetchMemberPageUseCase(members_)(MemberCursor{}, **chosen, FundId(claim_.fundId)));
        QCOMPARE(byNumber.items.size(), 1);
        QCOMPARE(byNumber.items.first().membershipNumber, 9103);

        // Deposits between 0 and 1 toman: the new members (no deposit yet) and nobody with savings.
        MemberSearchTexts texts;
        texts.maxDeposit = formatMoney(Currency::toman, 10);
        const MemberFilter range = memberSearchFilter(texts, makeMemberFilter(false), true);
        QCOMPARE(*range.statistics->deposit->to, 10);
        const MemberListPage poor =
            runTask(FetchMemberPageUseCase(members_)(MemberCursor{}, range, FundId(claim_.fundId)));
        QVERIFY(!poor.items.isEmpty());
        for (const MemberListItem& row : poor.items)
            QVERIFY(!row.statistics || row.statistics->deposit <= 10);
    }
};

QTEST_MAIN(TestMemberFormIntegration)
#include "tst_member_form_integration.moc"
