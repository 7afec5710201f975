#pragma once

// What the gallery's states share to stand in for the server: a fund's accounts and the banks over the tests'
// fakes, and the settings the screens read.

#include "core/prefs/settings_store.h"
#include "model/members/member_brief.h"
#include "support/fakes/fake_bank_repository.h"
#include "support/fakes/fake_fund_account_repository.h"

#include <QList>

#include <memory>

namespace pelvora::gallery {

// The demo fund and the signed-in demo user of the section pictures.
constexpr qint64 demoFund = 1;
constexpr qint64 demoUser = 3;

// A member with membership number 1000 + id.
inline MemberBrief demoBrief(qint64 id, const char* first, const char* last) {
    return makeMemberBrief(id, PersonName{QString::fromUtf8(first), QString::fromUtf8(last)},
                           {.membershipNumber = 1000 + id, .withdrawalDate = std::nullopt});
}

// A fund's accounts as given, for `fund`; a transfer's destination remembers the second account, so a new
// transfer starts between two accounts.
std::shared_ptr<test::FakeFundAccountRepository> demoFundAccounts(QList<FundAccountRef> refs,
                                                                  qint64 fund = demoFund);
// The demo fund's cash account (1) and its current account at Mellat (2).
std::shared_ptr<test::FakeFundAccountRepository> demoCashAndBankAccounts();
// Accounts that never arrive: the field stays loading.
std::shared_ptr<test::FakeFundAccountRepository> demoLoadingFundAccounts();

// The banks as given.
std::shared_ptr<test::FakeBankRepository> fakeBanks(QList<Bank> banks);

// The settings the gallery's screens read (in memory: rials, the sort not saved).
std::shared_ptr<SettingsStore> demoSettings();

} // namespace pelvora::gallery
