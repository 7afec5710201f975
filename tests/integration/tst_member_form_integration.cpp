// The member form and the member search against the development server (a child process), typed into and
// clicked as a user does: the proposed membership number one past the fund's largest, saved as it stands;
// members added with a registered user's number (and a picture picked in Qt's own file dialog before the
// member exists), an unregistered number (412, saved without it) and a number linked to another member (428,
// moved); a member's last name and bank card edited ("ویرایش") and shown masked again, its picture replaced
// and removed; access granted on deposits; the approval of a join request creating its member; searches by
// membership number (sent with Enter) and by a deposit range.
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
#include "features/members/member_texts.h"
#include "features/members/search/member_search_body.h"
#include "features/members/search/member_search_dialogs.h"
#include "model/requests/request_words.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/image_upload_field.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/lists/list_texts.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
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
        putService<MemberRepository>(members_); // the proposed number reads the fund's members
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
            spinUntil([form] { return form->isLoaded(); }, 10000);
        return form;
    }
    std::vector<QCoro::Task<void>> runningForms_;
    std::list<std::optional<std::optional<MemberFormResult>>> results_;

    // Clicks the button showing `button` in the warning dialog on top, once it is there.
    bool answerWarning(const QString& button) {
        if (!spinUntil(
                [this] {
                    return kit_->topContent() && kit_->topContent()->objectName() == "memberWarningDialog";
                },
                10000))
            return false;
        return clickShown(kit_->topContent(), button);
    }

    // The names, the membership number and the user's mobile number typed into their fields.
    static bool fillNew(MemberFormScreen* form, const QString& last, qint64 number, const QString& mobile) {
        return fillField(form, member_texts::firstName, QStringLiteral("عضو")) &&
               fillField(form, member_texts::lastName, last) &&
               fillField(form, kit_texts::membershipNumber, QString::number(number)) &&
               fillField(form, member_texts::user, mobile);
    }
    // A click on the picture, a file chosen in Qt's own dialog, the upload settled.
    bool pickPicture(MemberFormScreen* form) {
        clickWidget(form->pictureField());
        if (!answerFileDialog(picturePath_))
            return false;
        return spinUntil([form] { return form->pictureField()->status() == UploaderStatus::idle; }, 15000);
    }
    QString picturePath_;
    std::unique_ptr<QTemporaryDir> pictures_;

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
        device_ = server_.startSignedIn();
        QVERIFY2(device_, qPrintable(server_.errorString()));
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        requests_ = std::make_shared<RequestApi>(device_->client, device_->prefs);
        const std::shared_ptr<MyFund> fund = device_->fund;
        QVERIFY(fund);
        claim_.fundId = fund->id;
        claim_.memberId = fund->member.id;
        claim_.permissions = makeFundPermissions(true);
    }
    void init() {
        kit_ = std::make_unique<KitWindow>();
        registerUseCases();
        if (!pictures_) {
            pictures_ = std::make_unique<QTemporaryDir>();
            picturePath_ = pictures_->path() + QStringLiteral("/portrait.png");
            QImage portrait(64, 64, QImage::Format_RGB32);
            portrait.fill(QColor(40, 120, 200));
            QVERIFY(portrait.save(picturePath_));
        }
    }
    void cleanup() {
        kit_.reset();
        runningForms_.clear();
        results_.clear();
    }

    // A new computer's counter stands at 2: the form proposes one past the fund's largest number, which
    // the server takes as it stands.
    void proposesAFreeNumber() {
        qint64 largest = 0;
        for (const bool withdrawn : {false, true}) {
            MemberCursor cursor = firstMemberCursor(MemberSortItem::membershipNumber);
            for (;;) {
                const MemberListPage page = runTask(FetchMemberPageUseCase(members_)(
                    cursor, makeMemberFilter(withdrawn), FundId(claim_.fundId)));
                for (const MemberListItem& row : page.items)
                    largest = std::max(largest, row.membershipNumber);
                if (!page.nextCursor)
                    break;
                cursor = *page.nextCursor;
            }
        }
        QVERIFY(largest >= 41);
        QCOMPARE(GetNextMembershipNumberUseCase(members_)(FundId(claim_.fundId)), qint64(2));
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, std::nullopt, false, false, std::nullopt}, result);
        QVERIFY(form);
        QVERIFY(
            spinUntil([&] { return form->membershipNumberEdit()->text() == QString::number(largest + 1); }));
        QVERIFY(fillField(form, member_texts::firstName, QStringLiteral("عضو")));
        QVERIFY(fillField(form, member_texts::lastName, QStringLiteral("پیشنهادی")));
        QVERIFY(clickShown(form, list_texts::add));
        QVERIFY(spinUntil([&] { return result->has_value(); }, 10000));
        QVERIFY(**result);
        QVERIFY(memberNumbered(largest + 1));
    }

    // Tab walks the fields as they read, right to left, row by row; the boxes of one row are as tall as each
    // other.
    void tabFollowsTheReadingOrder() {
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, std::nullopt, false, false, std::nullopt}, result);
        QVERIFY(form);
        QVERIFY(clickField(form, member_texts::firstName));
        QStringList walked;
        for (int i = 0; i < 40; ++i) {
            QWidget* focused = QApplication::focusWidget();
            if (!focused || !form->isAncestorOf(focused))
                break;
            FormField* field = nullptr;
            for (QWidget* w = focused; w && w != form && !field; w = w->parentWidget())
                field = qobject_cast<FormField*>(w);
            QString label = field ? field->labelText() : QString();
            if (label.endsWith(QStringLiteral(" *")))
                label.chop(2);
            if (field && (walked.isEmpty() || walked.last() != label))
                walked << label;
            pressKey(Qt::Key_Tab);
        }
        namespace mt = member_texts;
        const QStringList reading{mt::firstName,   mt::lastName,       kit_texts::membershipNumber,
                                  mt::accessLevel, mt::membershipDate, mt::user,
                                  mt::leader,      mt::gender,         mt::birthDate,
                                  mt::fatherName,  mt::landline,       mt::postalCode,
                                  mt::address,     mt::bankCardNumber, mt::bankAccountNumber,
                                  mt::bankSheba};
        QCOMPARE(walked.mid(0, reading.size()), reading);
        // The boxes of a row are as tall as each other: the access level's button and the user's number
        // (beside its invitation chip) too.
        const auto boxHeight = [form](const QString& label) {
            FormField* field = shownField(form, label);
            QWidget* box = field ? textEditorOf(field) : nullptr;
            return box ? box->height() : field ? field->editor()->height() : -1;
        };
        QVERIFY(boxHeight(kit_texts::membershipNumber) > 30);
        QCOMPARE(boxHeight(mt::accessLevel), boxHeight(kit_texts::membershipNumber));
        QCOMPARE(boxHeight(mt::user), boxHeight(mt::leader));
        QCOMPARE(boxHeight(mt::user), boxHeight(kit_texts::membershipNumber));
    }

    // A registered user's number, pasted over the typed one in its international form: the member is saved
    // with it (the server links or invites the user), with the picture picked before it existed.
    void addWithRegisteredNumber() {
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, std::nullopt, false, false, std::nullopt}, result);
        QVERIFY(form);
        QVERIFY(fillNew(form, QStringLiteral("ثبت‌شده"), 9101, QStringLiteral("09129998877")));
        pressKey(Qt::Key_A, Qt::ControlModifier);
        pasteText(QStringLiteral("+۹۸ ۹۱۲ ۰۰۰ ۰۰۰۴"));
        QCOMPARE(shownFieldText(form, member_texts::user), QStringLiteral("09120000004"));
        QVERIFY(pickPicture(form));
        QVERIFY(form->picture() && !form->picture()->isEmpty());
        QVERIFY(clickShown(form, list_texts::add));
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
        QVERIFY(details.profile && details.profile->avatarURL && !details.profile->avatarURL->isEmpty());
        // The next default number follows the create.
        QCOMPARE(GetNextMembershipNumberUseCase(members_)(FundId(claim_.fundId)), 9102);
    }

    // An unregistered number: 412, "عضو بدون شماره موبایل", saved without it.
    void addWithUnregisteredNumber() {
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, std::nullopt, false, false, std::nullopt}, result);
        QVERIFY(fillNew(form, QStringLiteral("بی‌کاربر"), 9102, QStringLiteral("09129998877")));
        QVERIFY(clickShown(form, list_texts::add));
        QVERIFY(answerWarning(list_texts::add));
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
        QVERIFY(fillNew(form, QStringLiteral("جابه‌جا"), 9103, QStringLiteral("09120000001")));
        QVERIFY(clickShown(form, list_texts::add));
        QVERIFY(answerWarning(list_texts::add));
        QVERIFY(spinUntil([&] { return result->has_value(); }, 10000));
        QVERIFY(**result);
        QVERIFY(!std::get<MemberJoinRequest>(***result).createdForUser);
        const std::optional<MemberListItem> row = memberNumbered(9103);
        QVERIFY(row && row->user);
        QCOMPARE(row->user->mobile, 989120000001);
    }

    // The last name and the bank card retyped (into its mask) and the IBAN pasted as banks print it, saved
    // with "ویرایش", shown masked again; then the picture replaced and removed.
    void editBankCard() {
        const std::optional<MemberListItem> row = memberNumbered(9102);
        QVERIFY(row);
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, row->id, false, false, std::nullopt}, result);
        QVERIFY(form && form->isLoaded());
        QVERIFY(fillField(form, member_texts::lastName, QStringLiteral("ویرایش‌شده")));
        QVERIFY(fillField(form, member_texts::bankCardNumber, QStringLiteral("6037991234567890")));
        QCOMPARE(form->bankCardEdit()->text(), QStringLiteral("6037 9912 3456 7890"));
        QVERIFY(clickField(form, member_texts::bankSheba));
        pasteText(QStringLiteral("IR06 2960 0000 0010 0324 2000 01"));
        QVERIFY(clickShown(form, kit_texts::edit));
        QVERIFY(spinUntil([&] { return result->has_value(); }, 10000));
        const MemberDetails details =
            runTask(GetMemberDetailsUseCase(members_)(FundId(claim_.fundId), row->id));
        QCOMPARE(details.profile->personal.bankCardNumber.value_or(QString()),
                 QStringLiteral("6037991234567890"));
        QCOMPARE(details.profile->personal.bankSheba.value_or(QString()),
                 QStringLiteral("062960000000100324200001"));
        QCOMPARE(details.profile->lastName, QStringLiteral("ویرایش‌شده"));

        // The picture: picked (sent at once for a stored member), then removed with its corner button.
        std::optional<std::optional<MemberFormResult>>* again = nullptr;
        MemberFormScreen* reopened = openForm({claim_, row->id, false, false, std::nullopt}, again);
        QCOMPARE(reopened->bankCardEdit()->text(), QStringLiteral("6037 9912 3456 7890"));
        QCOMPARE(shownFieldText(reopened, member_texts::bankSheba),
                 QStringLiteral("IR062960000000100324200001"));
        QVERIFY(pickPicture(reopened));
        const auto avatarOf = [&] {
            const MemberDetails now =
                runTask(GetMemberDetailsUseCase(members_)(FundId(claim_.fundId), row->id));
            return now.profile ? now.profile->avatarURL.value_or(QString()) : QString();
        };
        QVERIFY(!avatarOf().isEmpty());
        QVERIFY(spinUntil([&] { return reopened->pictureField()->hasRemoveButton(); }));
        clickWidget(reopened->pictureField(), QPoint(6, 6));
        QVERIFY(spinUntil([&] { return avatarOf().isEmpty(); }, 15000));
    }

    // Access to deposits granted as read through the access dialog.
    void grantReadOnDeposits() {
        const std::optional<MemberListItem> row = memberNumbered(9102);
        QVERIFY(row);
        std::optional<std::optional<MemberFormResult>>* result = nullptr;
        MemberFormScreen* form = openForm({claim_, row->id, false, false, std::nullopt}, result);
        QVERIFY(form->accessButton() && form->accessButton()->isEnabled());
        QVERIFY(tapField(form, member_texts::accessLevel));
        QVERIFY(spinUntil([this] { return qobject_cast<MemberAccessDialog*>(kit_->topContent()); }));
        auto* dialog = qobject_cast<MemberAccessDialog*>(kit_->topContent());
        clickWidget(dialog->readBox(4)); // "همه واریزها و برداشت‌های سپرده"
        QVERIFY(clickShown(dialog, dialog->confirmButton()->text()));
        QVERIFY(spinUntil([&] { return form->roleText() == QStringLiteral("ناظر"); }));
        QVERIFY(clickShown(form, kit_texts::edit));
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
        QVERIFY(fillField(form, kit_texts::membershipNumber, QStringLiteral("9104")));
        // Enter in a field sends the form.
        pressKey(Qt::Key_Return);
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
            MemberPickerUseCases::over(members_), claim_, makeMemberFilter(false));
        auto waiter = [&chosen](QCoro::Task<std::optional<MemberFilter>> task) -> QCoro::Task<void> {
            chosen = co_await std::move(task);
        };
        auto waiting = waiter(std::move(asking));
        KitWindow::settle();
        auto* dialog = qobject_cast<SearchDialogBase*>(kit_->topContent());
        QVERIFY(dialog);
        QVERIFY(fillField(dialog, kit_texts::membershipNumber, QStringLiteral("9103")));
        pressKey(Qt::Key_Return);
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

PELVORA_TEST(TestMemberFormIntegration)
#include "tst_member_form_integration.moc"
