// What the forms take from the keyboard and the clipboard, against the development server (a child process):
// a member whose first name the server holds at 40,000 characters opens in "ویرایش" with the name whole and
// a note under it, refuses a key typed into it, a 5,000-character paste into another name and a 30-digit
// membership number (each field as it was, the message under it), and is saved unchanged with all 40,000;
// the deposit form (for a member given) refuses an amount past the largest, a sign, a fraction and an
// exponent, pasted or typed, and saves the grouped amount pasted over them.
#include "api/funds/fund_account_api.h"
#include "api/funds/fund_use_cases.h"
#include "api/ledger/deposit_api.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/members/member_api.h"
#include "api/members/member_use_cases.h"
#include "api/requests/request_api.h"
#include "api/requests/request_use_cases.h"
#include "core/l10n/money.h"
#include "core/l10n/money_input.h"
#include "core/l10n/typed_number_rules.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_form_screen.h"
#include "features/ledger/ledger_routes.h"
#include "features/members/form/member_form_routes.h"
#include "features/members/member_texts.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/forms/typed_length_limit.h"

#include <QLineEdit>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

namespace {

QCoro::Task<void> keepFormInputResult(QCoro::Task<std::optional<MemberFormResult>> task,
                                      std::optional<std::optional<MemberFormResult>>* out) {
    *out = co_await std::move(task);
}

} // namespace

class TestFormInputIntegration : public QObject {
    Q_OBJECT

    DevServerFixture server_;
    std::unique_ptr<DevServerDevice> device_;
    std::shared_ptr<MemberApi> members_;
    std::shared_ptr<DepositApi> deposits_;
    std::shared_ptr<FundAccountApi> accounts_;
    std::shared_ptr<SettingsStore> settings_;
    std::shared_ptr<MyFund> fund_;

    // A member of the fund's list (not withdrawn), the `index`th by membership number.
    MemberListItem someMember(int index) {
        const MemberListPage page = runTask(FetchMemberPageUseCase(members_)(
            firstMemberCursor(MemberSortItem::membershipNumber), makeMemberFilter(false), FundId(fund_->id)));
        return page.items.value(index);
    }
    // The error or note under the field labelled `label` of `form`.
    static std::optional<QString> errorUnder(QWidget* form, const QString& label) {
        FormField* field = shownField(form, label);
        return field ? field->errorText() : std::optional<QString>(QStringLiteral("(no field)"));
    }

private slots:
    void initTestCase() {
        device_ = server_.startSignedIn();
        QVERIFY2(device_, qPrintable(server_.errorString()));
        members_ = std::make_shared<MemberApi>(device_->client, device_->cache, device_->prefs);
        deposits_ = std::make_shared<DepositApi>(device_->client, device_->prefs);
        accounts_ = std::make_shared<FundAccountApi>(device_->client, device_->cache, device_->prefs);
        settings_ = std::make_shared<PrefsSettingsStore>(device_->prefs);
        fund_ = device_->fund;
        QVERIFY(fund_);
    }
    void cleanupTestCase() {
        members_.reset();
        deposits_.reset();
        accounts_.reset();
        device_.reset();
        QVERIFY(server_.stop().clean());
    }

    void depositAmountRefusedOrTaken() {
        KitWindow kit;
        putService(std::make_shared<GetDepositUseCase>(deposits_));
        putService(std::make_shared<SaveDepositUseCase>(deposits_));
        putService(std::make_shared<GetCurrencyUseCase>(settings_));
        putService<FundAccountRepository>(accounts_);
        putService<MemberRepository>(members_);
        // A deposit for one member, opened as the member's pages open it.
        const MemberListItem member = someMember(0);
        QVERIFY(member.profile);
        DepositFormRequest request{FundId(fund_->id), false, std::nullopt, false};
        request.presetMember =
            makeMemberBrief(member.id, {member.profile->firstName, member.profile->lastName},
                            {.membershipNumber = member.membershipNumber});
        kit.navigator->pushRoute(new QWidget);
        auto opening = openDepositForm(kit.topContent(), std::move(request));
        bool closed = false;
        auto waiter = [&closed](QCoro::Task<std::optional<DepositListItem>> task) -> QCoro::Task<void> {
            co_await std::move(task);
            closed = true;
        };
        auto waiting = waiter(std::move(opening));
        DepositFormScreen* form = nullptr;
        QVERIFY(spinUntil([&] {
            form = qobject_cast<DepositFormScreen*>(kit.topContent());
            return form && form->accountField()->isChoosable() && form->members().size() == 1;
        }));

        // What the amount cannot hold is refused, the field left empty.
        const auto amountText = [&] { return shownFieldText(form, kit_texts::amount); };
        QVERIFY(clickField(form, kit_texts::amount));
        const QList<std::pair<QString, QString>> refused{
            {QStringLiteral("۱۲٬۳۴۵٬۶۷۸٬۹۰۱٬۲۳۴٬۵۶۷٬۸۹۰"),
             amountAboveMaximumRefusal(formatMoney(Currency::rial, MoneyInputFormatter::kMaximum))},
            {QStringLiteral("-5"), typed_number_texts::sign},
            {QStringLiteral("2.5"), typed_number_texts::rialFraction},
            {QStringLiteral("1e9"), typed_number_texts::exponent},
        };
        for (const auto& [input, message] : refused) {
            pasteText(input);
            QCOMPARE(amountText(), QString());
            QCOMPARE(errorUnder(form, kit_texts::amount), std::optional<QString>(message));
        }
        // Typed past the largest amount: the last digit refused.
        typeText(QStringLiteral("999999999999"));
        QCOMPARE(amountText(), formatMoney(Currency::rial, MoneyInputFormatter::kMaximum));
        QVERIFY(errorUnder(form, kit_texts::amount));
        // Grouped, pasted over it: taken and saved as it reads.
        pressKey(Qt::Key_A, Qt::ControlModifier);
        pasteText(QStringLiteral("۱۲٬۳۴۵"));
        QCOMPARE(amountText(), formatMoney(Currency::rial, 12345));
        QCOMPARE(form->amountField()->amount(), std::optional<qint64>(12345));
        QCOMPARE(errorUnder(form, kit_texts::amount), std::nullopt);
        QVERIFY(fillField(form, kit_texts::trackingCode, QStringLiteral("E2E-INPUT")));
        QVERIFY(clickShown(form, QStringLiteral("ثبت")));
        QVERIFY(spinUntil([&] { return closed; }, 15000));
        DepositFilter byCode;
        byCode.trackingCode = QStringLiteral("E2E-INPUT");
        QVERIFY(spinUntil(
            [&] {
                const DepositPage page = runTask(deposits_->fetchDepositPage(
                    FundId(fund_->id), byCode, firstDepositCursor(DepositSortItem::newest)));
                return page.items.size() == 1 && page.items.first().amount == 12345 &&
                       page.items.first().memberID == member.id;
            },
            15000));
    }

    void memberWithALongNameSavedUnchanged() {
        const MemberListItem row = someMember(1);
        QVERIFY(row.id != 0);
        const FundId fundId(fund_->id);
        MemberDetails details = runTask(GetMemberDetailsUseCase(members_)(fundId, row.id));
        QVERIFY(details.profile);
        // The server holds a 40,000-character first name, written by the program's own writer.
        const QString longName = QString(40000, QChar(0x0646));
        MemberProfile profile = *details.profile;
        profile.memberID = row.id;
        profile.firstName = longName;
        runTask(members_->updateMemberProfile(fundId, profile));
        QCOMPARE(runTask(GetMemberDetailsUseCase(members_)(fundId, row.id)).profile->firstName, longName);

        KitWindow kit;
        auto requests = std::make_shared<RequestApi>(device_->client, device_->prefs);
        putService(std::make_shared<GetMemberDetailsUseCase>(members_));
        putService(std::make_shared<GetNextMembershipNumberUseCase>(members_));
        putService(std::make_shared<SaveMemberUseCase>(members_));
        putService(std::make_shared<UpdateMemberProfileUseCase>(members_));
        putService(std::make_shared<UploadMemberAvatarUseCase>(members_));
        putService(std::make_shared<DeleteMemberAvatarUseCase>(members_));
        putService(std::make_shared<ApproveJoinRequestUseCase>(requests));
        putService<MemberRepository>(members_);
        TokenFundClaim claim{fund_->id, QString(), fund_->member.id, makeFundPermissions(true)};
        std::optional<std::optional<MemberFormResult>> result;
        auto opening = openMemberForm(kit.navigator, {claim, row.id, false, false, std::nullopt});
        auto waiting = keepFormInputResult(std::move(opening), &result);
        KitWindow::settle();
        auto* form = qobject_cast<MemberFormScreen*>(kit.topContent());
        QVERIFY(form);
        QVERIFY(spinUntil([form] { return form->isLoaded(); }, 10000));

        // Shown whole, and said so under the field.
        QCOMPARE(shownFieldText(form, member_texts::firstName), longName);
        QCOMPARE(shownField(form, member_texts::firstName)->noteText(),
                 std::optional<QString>(overLimitNote(31)));

        // A key typed into it is refused: the name stays whole.
        QVERIFY(clickField(form, member_texts::firstName));
        pressKey(Qt::Key_End);
        typeText(QStringLiteral("x"));
        QCOMPARE(shownFieldText(form, member_texts::firstName), longName);
        QCOMPARE(errorUnder(form, member_texts::firstName), std::optional<QString>(tooLongMessage(31)));

        // A 5,000-character paste into the father's name, and a 30-digit membership number over the
        // number: each refused, the field as it was.
        QVERIFY(clickField(form, member_texts::fatherName));
        const QString father = shownFieldText(form, member_texts::fatherName);
        pasteText(QString(5000, QChar(0x0628)));
        QCOMPARE(shownFieldText(form, member_texts::fatherName), father);
        QCOMPARE(errorUnder(form, member_texts::fatherName), std::optional<QString>(tooLongMessage(31)));
        QVERIFY(clickField(form, kit_texts::membershipNumber));
        const QString number = shownFieldText(form, kit_texts::membershipNumber);
        pressKey(Qt::Key_A, Qt::ControlModifier);
        pasteText(QString(30, QLatin1Char('7')));
        QCOMPARE(shownFieldText(form, kit_texts::membershipNumber), number);
        QCOMPARE(errorUnder(form, kit_texts::membershipNumber),
                 std::optional<QString>(typed_number_texts::tooLarge));

        // Saved without a change to the name: the server still holds all of it.
        QVERIFY(clickShown(form, kit_texts::edit));
        QVERIFY(spinUntil([&] { return result.has_value(); }, 15000));
        details = runTask(GetMemberDetailsUseCase(members_)(fundId, row.id));
        QCOMPARE(details.profile->firstName.size(), longName.size());
        QCOMPARE(details.profile->firstName, longName);
        QCOMPARE(details.membershipNumber, row.membershipNumber);
    }
};

PELVORA_TEST(TestFormInputIntegration)
#include "tst_form_input_integration.moc"
