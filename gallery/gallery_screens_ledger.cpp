// The deposit form in each mode (a new deposit for two members, a withdrawal, approving a request, edit and
// read-only) and the deposit search dialog in both views; wide and narrow come from the renderer.
#include "api/funds/fund_account_repository.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/deposits/deposit_form_screen.h"
#include "features/ledger/deposits/deposit_search_dialog.h"
#include "features/members/picker/member_select_field.h"
#include "gallery_fund_demo.h"
#include "gallery_states.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/navigation/navigator.h"

#include <stdexcept>

namespace pelvora::gallery {

namespace {

constexpr qint64 demoFund = 1;

MemberBrief demoBrief(qint64 id, const char* first, const char* last) {
    return makeMemberBrief(id, PersonName{QString::fromUtf8(first), QString::fromUtf8(last)},
                           {.membershipNumber = 1000 + id, .withdrawalDate = std::nullopt});
}

// One stored deposit (id 70) for the edit and read-only states.
class DemoDeposits : public DepositRepository {
public:
    QCoro::Task<DepositPage> fetchDepositPage(FundId, DepositFilter, DepositCursor) override {
        co_return DepositPage{};
    }
    QCoro::Task<DepositStatistics> fetchDepositStatistics(FundId, DepositFilter) override {
        co_return DepositStatistics{};
    }
    QCoro::Task<DepositDetails> fetchDeposit(FundId, qint64) override {
        DepositDetails d;
        d.id = 70;
        d.fundAccountID = 2;
        d.memberID = 5;
        d.member = memberRefFrom(demoBrief(5, "مینا", "رضایی"));
        d.amount = 2'500'000;
        d.paymentDate = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
        d.forDate = DepositMonths{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 31)};
        d.description = QStringLiteral("سپرده سه ماه اول سال");
        d.audit.createdBy = 9;
        d.audit.createdAt = JalaliDate(1403, 2, 5, ClockTime{12, 0, 0});
        d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
        co_return d;
    }
    QCoro::Task<qint64> createDeposit(FundId, Deposit, QList<qint64>, std::optional<qint64>) override {
        co_return 0;
    }
    QCoro::Task<void> updateDeposit(FundId, Deposit) override { co_return; }
    QCoro::Task<void> deleteDeposit(FundId, qint64) override { co_return; }
    DepositSortItem readSortOrder() const override { return DepositSortItem::newest; }
    QCoro::Task<void> saveSortOrder(DepositSortItem) override { co_return; }
    QStringList readColumns() const override { return {}; }
    QCoro::Task<void> saveColumns(QStringList) override { co_return; }
};

std::shared_ptr<SettingsStore> ledgerSettings() {
    static const auto settings = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    return settings;
}

enum class FormDemo { newForTwo, withdrawal, approving, edit, view };

void depositForm(Navigator* navigator, FormDemo demo) {
    registerFundScreenDemo();
    auto deposits = std::make_shared<DemoDeposits>();
    DepositFormUseCases useCases{GetDepositUseCase(deposits), SaveDepositUseCase(deposits),
                                 GetCurrencyUseCase(ledgerSettings()), demoFundAccountRefs()};
    DepositFormArgs args;
    args.fundId = demoFund;
    args.withdrawal = demo == FormDemo::withdrawal;
    if (demo == FormDemo::edit || demo == FormDemo::view) {
        args.depositId = 70;
        args.readOnly = demo == FormDemo::view;
    }
    if (demo == FormDemo::approving) {
        DepositRequestContent request;
        request.members = {{5, 1005, QStringLiteral("مینا"), QStringLiteral("رضایی")},
                           {6, 1006, QStringLiteral("علی"), QStringLiteral("احمدی")},
                           {7, 1007, QStringLiteral("سارا"), QStringLiteral("کریمی")}};
        request.amount = 1'000'000;
        request.paymentDate = JalaliDate(1403, 3, 2);
        request.months = QList<JalaliDate>{JalaliDate(1403, 1, 1), JalaliDate(1403, 3, 31)};
        request.trackingCode = QStringLiteral("842917");
        args.requestId = 31;
        args.request = request;
    }
    auto* form = new DepositFormScreen(useCases, args);
    if (demo == FormDemo::newForTwo) {
        form->memberField()->applyPicked({demoBrief(5, "مینا", "رضایی"), demoBrief(6, "علی", "احمدی")});
        form->amountField()->setAmount(1'000'000);
    }
    if (demo == FormDemo::withdrawal) {
        form->memberField()->applyPicked({demoBrief(5, "مینا", "رضایی")});
        form->amountField()->setAmount(400'000);
    }
    navigator->pushRoute(form);
}

void depositSearch(Navigator* navigator, AccessLevel level) {
    registerFundScreenDemo();
    QWidget* page = galleryBasePage(QStringLiteral("واریزها و برداشت‌های سپرده"));
    navigator->pushRoute(page);
    FundPermissions levels;
    levels.deposits = level;
    const TokenFundClaim claim{demoFund, QString(), 5, makeFundPermissions(false, levels)};
    DepositFilter filter;
    filter.includeDeposits = true;
    filter.member = DepositMemberFilter{demoBrief(5, "مینا", "رضایی"), std::nullopt};
    if (level != AccessLevel::none)
        filter.member->leader = filter.member->member;
    filter.paymentDate = ListRange<JalaliDate>{JalaliDate(1403, 1, 1), std::nullopt};
    filter.trackingCode = QStringLiteral("842917");
    showGalleryDialog(page, new DepositSearchDialog(GetCurrencyUseCase(ledgerSettings()), claim, filter,
                                                    demoFundAccountRefs()));
}

} // namespace

QList<GalleryState> ledgerGalleryStates() {
    using F = FormDemo;
    return {
        {"deposit-form-new", QStringLiteral("ثبت واریز، دو عضو"),
         [](Navigator* n) { depositForm(n, F::newForTwo); }},
        {"deposit-form-withdrawal", QStringLiteral("ثبت برداشت"),
         [](Navigator* n) { depositForm(n, F::withdrawal); }},
        {"deposit-form-approve", QStringLiteral("تایید درخواست واریز"),
         [](Navigator* n) { depositForm(n, F::approving); }},
        {"deposit-form-edit", QStringLiteral("ویرایش واریز"), [](Navigator* n) { depositForm(n, F::edit); }},
        {"deposit-form-view", QStringLiteral("جزییات واریز"), [](Navigator* n) { depositForm(n, F::view); }},
        {"deposit-search-manager", QStringLiteral("جست‌وجوی واریزها، مدیر"),
         [](Navigator* n) { depositSearch(n, AccessLevel::readWrite); }},
        {"deposit-search-own", QStringLiteral("جست‌وجوی واریزها، عضو"),
         [](Navigator* n) { depositSearch(n, AccessLevel::none); }},
    };
}

} // namespace pelvora::gallery
