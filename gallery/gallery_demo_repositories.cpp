/*
 * Builds what the gallery's screens read in place of a server: account and bank repositories over
 * the tests' fakes, and one settings store. The repository functions return a new fake on each
 * call, so pages do not share accounts; the settings are one object for all callers.
 */
#include "gallery_demo_repositories.h"

#include "core/prefs/memory_preferences.h"
#include "core/prefs/prefs_settings_store.h"

namespace pelvora::gallery {

std::shared_ptr<test::FakeFundAccountRepository> demoLoadingFundAccounts() {
    auto accounts = std::make_shared<test::FakeFundAccountRepository>();
    accounts->fetchRefs.hold = std::make_shared<test::Pending<bool>>(); // never settled
    return accounts;
}
std::shared_ptr<test::FakeFundAccountRepository> demoFundAccounts(QList<FundAccountRef> refs, qint64 fund) {
    auto accounts = std::make_shared<test::FakeFundAccountRepository>();
    if (refs.size() > 1)
        accounts->remembered[{int(FundAccountCategory::transferTo), fund}] = refs[1].id;
    // refs is moved from here, so refs[1] has to be read above.
    accounts->funds[fund] = std::move(refs);
    return accounts;
}

std::shared_ptr<test::FakeFundAccountRepository> demoCashAndBankAccounts() {
    return demoFundAccounts({FundAccountRef(1, QStringLiteral("صندوق نقدی")),
                             FundAccountRef(2, QStringLiteral("حساب جاری ملت"))});
}

std::shared_ptr<test::FakeBankRepository> fakeBanks(QList<Bank> banks) {
    auto repository = std::make_shared<test::FakeBankRepository>();
    repository->list = std::move(banks);
    return repository;
}

std::shared_ptr<SettingsStore> demoSettings() {
    // A static, so a setting changed on one page is still there for the next.
    static const auto settings = std::make_shared<PrefsSettingsStore>(std::make_shared<MemoryPreferences>());
    return settings;
}

} // namespace pelvora::gallery
