// Gallery states of the dashboard's accounts tab and of the fund account form.
#include "core/base/di_container.h"
#include "core/client/cached_file_client.h"
#include "core/net/api_exception.h"
#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"
#include "features/ledger/accounts/fund_account_form_screen.h"
#include "features/ledger/accounts/fund_account_list_screen.h"
#include "gallery_demo_repositories.h"
#include "gallery_fund_accounts.h"
#include "gallery_states.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/navigation/navigator.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace pelvora::gallery {

namespace {

// Shows the accounts list and the account form over fake repositories, and supplies the container
// registrations that the dashboard's accounts state needs. accountRepository is the common source:
// tabState, formState and registerFundAccountGalleryDemo each get a fresh one from it, so a change
// made in one state's accounts does not reach another's. The logo cache and the settings are
// static instead, and are shared for the whole run. A state's callback builds the repository,
// wraps it in use cases, and pushes the screen on the navigator.
constexpr qint64 kFund = 1;

// The last character of a logo address is the digit DemoLogos picks its colour by, and the ids 1
// to 3 are the ones demoAccount assigns, so the three have to change together.
QList<Bank> demoBanks() {
    return {Bank{1, QStringLiteral("ملت"), QStringLiteral("demo:bank/1")},
            Bank{2, QStringLiteral("ملی"), QStringLiteral("demo:bank/2")},
            Bank{3, QStringLiteral("صادرات"), QStringLiteral("demo:bank/3")}};
}

// Round logos in the banks' colours.
class DemoLogos : public CachedFileClient {
public:
    // Reports nothing as cached, so the image bytes can come only from the drawing code below.
    QCoro::Task<std::optional<QByteArray>> readCachedFileBytes(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<QByteArray>> fetchCachedFileBytes(QString url) override {
        const QRgb colors[] = {0xFFD32F2F, 0xFF1565C0, 0xFF2E7D32};
        // The last character selects the colour: "demo:bank/2" gives 2 - 1 = 1, the blue. A
        // character that is not a digit converts to 0 and is clamped from -1 to 0, and digits
        // above 3 are clamped to 2, so the index stays inside the array.
        const int index = std::clamp(url.right(1).toInt() - 1, 0, 2);
        QImage image(64, 64, QImage::Format_ARGB32);
        // A new QImage has uninitialised pixels, so without this fill the area outside the circle
        // would be garbage.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor::fromRgba(colors[index]));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(4, 4, 56, 56);
        painter.setBrush(Qt::white);
        painter.drawRect(22, 22, 20, 20);
        // Painting is finished before the image is read for encoding.
        painter.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // PNG keeps the alpha channel, so the corners around the circle stay transparent.
        image.save(&buffer, "PNG");
        co_return bytes;
    }
};

// Created on the first call and not deleted afterwards, so the raw pointer handed to the use cases
// stays valid for the rest of the run. Screens borrow it and must not delete it.
RemoteImageCache* demoLogoCache() {
    static RemoteImageCache* cache = new RemoteImageCache(std::make_shared<DemoLogos>());
    return cache;
}

FundAccount demoAccount(qint64 id, int n) {
    static const QList<QString> titles{QStringLiteral("حساب جاری ملت"),
                                       QStringLiteral("سپرده قرض‌الحسنه ملی"),
                                       QStringLiteral("صندوق نقدی"), QStringLiteral("حساب پشتیبان صادرات")};
    FundAccount a;
    a.id = id;
    a.fundID = kFund;
    // The first four accounts have their own titles and later ones are numbered from one, so n = 4
    // is titled as account number 5.
    a.title = n < titles.size() ? titles[n] : QStringLiteral("حساب شماره %1").arg(n + 1);
    // In each group of four the third is a cash fund, matching the title at index 2, so its bank
    // and its numbers stay unset.
    if (n % 4 != 2) {
        // Remainders 0, 1 and 3 map to banks 1, 2 and 3, in step with the titles. For example n =
        // 5 has remainder 1 and gets bank 2.
        a.bankID = n % 4 == 3 ? 3 : n % 4 + 1;
        // The twelve fixed digits and the four of 7890 + n make a sixteen-digit card number,
        // ending in 7891 for n = 1.
        a.bankCardNumber = QStringLiteral("603799123456%1").arg(7890 + n);
        a.bankAccountNumber = QStringLiteral("01012345670%1").arg(n);
        // Starting the suffix at 10 keeps it two digits long for n from 0 to 89, so the number has
        // 24 digits in total; n = 21 ends in 31.
        a.bankSheba = QStringLiteral("1201700000001234567890%1").arg(10 + n);
    }
    FundAccountStatistics s;
    // The one figure that differs between accounts. The sum is done in int: the largest n used
    // here, 21, gives 2,090,000,000, and 22 is the last value that still fits in 32 bits.
    s.deposit = 1'250'000'000 + n * 40'000'000;
    s.withdrawal = 180'000'000;
    s.contribution = 35'000'000;
    s.otherIncome = 4'000'000;
    s.expense = 2'500'000;
    // The loan figures agree with each other: 600,000,000 lent less 220,000,000 leaves the balance
    // of 380,000,000, and the emergency loans below give 90,000,000 - 40,000,000 = 50,000,000.
    s.ordinaryLoan = 600'000'000;
    s.ordinaryLoanCount = 6;
    s.ordinaryLoanTo = 220'000'000;
    s.ordinaryLoanBalance = 380'000'000;
    s.ordinaryLoanBalanceCount = 4;
    s.ordinaryLoanArrears = 15'000'000;
    s.emergencyLoan = 90'000'000;
    s.emergencyLoanCount = 3;
    s.emergencyLoanTo = 40'000'000;
    s.emergencyLoanBalance = 50'000'000;
    s.emergencyLoanBalanceCount = 2;
    a.statistics = s;
    return a;
}

FundAccountDetails demoDetails(bool empty) {
    FundAccountDetails d;
    // Fills the FundAccount base part of the details. The id is 4 in both cases, while the index
    // picks the content: 2 is the cash fund without bank data, 0 the account at the first bank.
    static_cast<FundAccount&>(d) = demoAccount(4, empty ? 2 : 0);
    d.audit.createdBy = 9;
    d.audit.createdAt = JalaliDate(1403, 2, 5, ClockTime{12, 30, 0});
    d.audit.creator = UserName{QStringLiteral("رضا"), QStringLiteral("کریمی")};
    // The empty variant keeps its update fields and its bank at their defaults, so it shows an
    // account that was created and not edited since.
    if (!empty) {
        d.audit.updatedBy = 9;
        d.audit.updatedAt = JalaliDate(1403, 6, 18, ClockTime{9, 5, 0});
        d.audit.updater = UserName{QStringLiteral("زهرا"), QStringLiteral("موسوی")};
        d.bank = demoBanks().first();
    }
    return d;
}

// The demo fund's accounts: `count` of them, `selected` the ones stored as selected (none: all), or a load
// that never ends; account 4's details.
std::shared_ptr<test::FakeFundAccountRepository>
accountRepository(int count, std::optional<QList<int>> selected, bool loading, bool emptyDetails) {
    auto repository = std::make_shared<test::FakeFundAccountRepository>();
    QList<FundAccount>& list = repository->accounts[kFund];
    for (int i = 0; i < count; ++i) {
        FundAccount a = demoAccount(i + 1, i);
        // `selected` holds zero-based positions, not account ids: {0, 2} selects the accounts with
        // ids 1 and 3. An empty list selects none, while a missing one selects all.
        a.selected = !selected || selected->contains(i);
        list.append(a);
    }
    if (loading)
        repository->fetchStatistics.hold = std::make_shared<test::Pending<bool>>(); // never settled
    // Stored whatever `count` is, because the forms ask for no list accounts at all and still open
    // account 4.
    repository->details[4] = demoDetails(emptyDetails);
    repository->createdId = 30;
    return repository;
}

// One in-memory store serves all the states, so a setting changed in one state is seen by those
// opened later in the same run.
std::shared_ptr<SettingsStore> accountsSettings() {
    static auto settings = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    return settings;
}

// The states fill this by position, as in {3, std::nullopt, AccessLevel::read}, so reordering the
// fields would change their meaning. Trailing fields left out keep the defaults given here.
struct TabDemo {
    int count = 3;
    std::optional<QList<int>> selected;
    AccessLevel access = AccessLevel::readWrite;
    bool loading = false;
};

void tabState(Navigator* navigator, const TabDemo& demo) {
    auto repository = accountRepository(demo.count, demo.selected, demo.loading, false);
    FundAccountListUseCases useCases{
        GetFundAccountStatisticsUseCase(repository), SaveCheckedFundAccountsUseCase(repository),
        DeleteFundAccountUseCase(repository), GetCurrencyUseCase(accountsSettings())};
    useCases.banks = fakeBanks(demoBanks());
    useCases.images = demoLogoCache();
    TokenFundClaim claim;
    claim.fundId = kFund;
    claim.memberId = 1;
    FundPermissions levels;
    // Only the access to accounts varies between states; the three other levels stay at read.
    levels.fundAccounts = demo.access;
    levels.deposits = AccessLevel::read;
    levels.loans = AccessLevel::read;
    levels.incomeExpenses = AccessLevel::read;
    claim.permissions = makeFundPermissions(false, levels);
    auto* tab = new FundAccountListScreen(useCases, claim,
                                          QStringLiteral("صندوق قرض‌الحسنه خانواده"),
                                          nullptr, [](DrawerMenuItem) {});
    navigator->pushRoute(tab);
}

enum class AccountFormDemo { create, edit, readOnly, readOnlyEmpty, errors };

void formState(Navigator* navigator, AccountFormDemo demo) {
    auto repository = accountRepository(0, std::nullopt, false, demo == AccountFormDemo::readOnlyEmpty);
    FundAccountFormUseCases useCases{GetFundAccountUseCase(repository), SaveFundAccountUseCase(repository),
                                     fakeBanks(demoBanks()), demoLogoCache()};
    FundAccountFormArgs args;
    args.fundId = kFund;
    // A new account has no id, and the errors case is a new account too. The other cases open
    // account 4, the one that accountRepository stores details for.
    if (demo != AccountFormDemo::create && demo != AccountFormDemo::errors)
        args.accountId = 4;
    args.readOnly = demo == AccountFormDemo::readOnly || demo == AccountFormDemo::readOnlyEmpty;
    auto* form = new FundAccountFormScreen(useCases, args);
    navigator->pushRoute(form);
    // Validation runs on the untouched form after it has been pushed, so the messages come from
    // its blank fields.
    if (demo == AccountFormDemo::errors)
        form->validateForm();
}

} // namespace

void registerFundAccountGalleryDemo() {
    DiContainer& c = DiContainer::instance();
    // Once for the run: every width of the dashboard's accounts state asks for it.
    if (c.isRegistered<GetFundAccountStatisticsUseCase>())
        return;
    // The three factories below capture this same repository, so listing, saving the checked
    // accounts and deleting work on one set of data. Positions 0 and 1 are selected, leaving
    // account 3 unchecked.
    auto repository = accountRepository(3, QList<int>{0, 1}, false, false);
    c.registerSingleton<GetFundAccountStatisticsUseCase>(
        [repository](DiContainer&) { return std::make_shared<GetFundAccountStatisticsUseCase>(repository); });
    c.registerSingleton<SaveCheckedFundAccountsUseCase>(
        [repository](DiContainer&) { return std::make_shared<SaveCheckedFundAccountsUseCase>(repository); });
    c.registerSingleton<DeleteFundAccountUseCase>(
        [repository](DiContainer&) { return std::make_shared<DeleteFundAccountUseCase>(repository); });
    // Checked separately from the guard above, because the currency use case may have been
    // registered elsewhere; in that case the existing one is kept.
    if (!c.tryGet<GetCurrencyUseCase>())
        c.registerSingleton<GetCurrencyUseCase>(
            [](DiContainer&) { return std::make_shared<GetCurrencyUseCase>(accountsSettings()); });
}

QList<GalleryState> fundAccountGalleryStates() {
    // The inner lambda holds its own copy of `demo`, since it is run long after this function and
    // its arguments are gone.
    const auto tab = [](TabDemo demo) { return [demo](Navigator* n) { tabState(n, demo); }; };
    const auto form = [](AccountFormDemo demo) { return [demo](Navigator* n) { formState(n, demo); }; };
    return {
        {"fund-account-list-several", QStringLiteral("حساب‌ها: چند حساب"),
         tab({3, QList<int>{0, 2}})},
        {"fund-account-list-one", QStringLiteral("حساب‌ها: یک حساب"), tab({1, QList<int>{}})},
        {"fund-account-list-many", QStringLiteral("حساب‌ها: بیست و دو حساب"),
         tab({22, std::nullopt})},
        {"fund-account-list-none-selected",
         QStringLiteral("حساب‌ها: هیچ حسابی انتخاب نشده"), tab({3, QList<int>{}})},
        {"fund-account-list-empty", QStringLiteral("حساب‌ها: بدون حساب"),
         tab({0, std::nullopt})},
        {"fund-account-list-read", QStringLiteral("حساب‌ها: دسترسی خواندن"),
         tab({3, std::nullopt, AccessLevel::read})},
        {"fund-account-list-loading", QStringLiteral("حساب‌ها در حال دریافت"),
         tab({3, std::nullopt, AccessLevel::readWrite, true})},
        {"fund-account-form-new", QStringLiteral("افزودن حساب"), form(AccountFormDemo::create)},
        {"fund-account-form-edit", QStringLiteral("ویرایش حساب"), form(AccountFormDemo::edit)},
        {"fund-account-form-read-only", QStringLiteral("جزییات حساب"), form(AccountFormDemo::readOnly)},
        {"fund-account-form-read-only-empty", QStringLiteral("جزییات حساب بی‌شماره"),
         form(AccountFormDemo::readOnlyEmpty)},
        {"fund-account-form-errors", QStringLiteral("حساب: خطای عنوان"), form(AccountFormDemo::errors)},
    };
}

} // namespace pelvora::gallery
