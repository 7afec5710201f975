#pragma once

#include "api/funds/fund_account_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/session/session_store.h"
#include "features/funds/dashboard/printable_page.h"
#include "features/ledger/accounts/fund_account_card.h"
#include "features/ledger/accounts/fund_account_cards.h"
#include "features/ledger/accounts/fund_account_routes.h"
#include "ui_kit/elements/carousel.h"
#include "ui_kit/lists/panels/statistics_panels.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class BankRepository;
class FutureLoaderBase;
class RemoteImageCache;

// The printed accounts report belongs to the reports layer, which registers this entry; without it the print
// action says that the report is not available.
struct AccountsReportEntry {
    // The report page over the fund's name and the selected accounts, in the tab's order.
    std::function<QWidget*(const QString& fundName, const QList<FundAccount>& accounts)> create;
};

struct FundAccountListUseCases {
    GetFundAccountStatisticsUseCase getStatistics;
    SaveCheckedFundAccountsUseCase saveChecked;
    DeleteFundAccountUseCase deleteAccount;
    GetCurrencyUseCase getCurrency;
    // The account form (openFundAccountForm unless a test hands in its own).
    std::function<QCoro::Task<std::optional<FundAccount>>(const QWidget*, FundAccountFormRequest)> openForm =
        openFundAccountForm;
    std::shared_ptr<BankRepository> banks{}; // the cards' banks; null: no bank is known
    std::shared_ptr<AccountsReportEntry> report{};
    RemoteImageCache* images = nullptr; // the cards' logos; null: none is loaded
    static FundAccountListUseCases fromContainer();
};

// `FundAccountListScreen`, the dashboard's accounts tab: the fund's accounts as cards on a carousel of twenty
// slots that the user selects, and the fund's totals over the selected accounts in panels that lead to their
// sections. From here accounts are added, edited, shown and deleted, and the accounts report is printed.
// The selection is stored for the fund before every reload and when the tab closes; its changes in between
// are not stored.
class FundAccountListScreen : public QWidget, public PrintablePage {
    Q_OBJECT
public:
    using SwitchSection = std::function<void(DrawerMenuItem)>;

    FundAccountListScreen(FundAccountListUseCases useCases, TokenFundClaim claim, QString fundName,
                          PrintReady* printReady, SwitchSection switchSection, QWidget* parent = nullptr);
    ~FundAccountListScreen() override;

    // None until loaded.
    const std::optional<QList<FundAccount>>& accounts() const { return accounts_; }
    AccessLevel access() const { return claim_.permissions.fundAccounts; }
    FutureLoaderBase* loader() const { return loader_; }
    // The shown page's parts (null while no list is shown).
    Carousel* carousel() const { return carousel_; }
    AccountSelectionDots* dots() const { return dots_; }
    const QList<QPointer<CountingStatisticsPanel>>& panels() const { return panels_; }
    // The card of an account shown in the slot, or null.
    FundAccountCard* card(int slot) const;
    FundAccountTotals totals() const;

    // A tap on an account's card.
    void toggleAccount(int index);
    // The card menu's actions.
    QCoro::Task<void> openCardMenu(int index);
    QCoro::Task<void> addAccount();
    QCoro::Task<void> openAccount(int index, bool readOnly);
    QCoro::Task<void> deleteAccount(int index);
    // Loads again (the error view's retry), storing the selection first.
    void reload();

    // The dashboard's "چاپ": the accounts report of the selected accounts.
    void printPage() override;

private:
    QCoro::Task<QList<FundAccount>> loadAccounts();
    void takeLoaded(QList<FundAccount> accounts);
    QWidget* buildPage(const QList<FundAccount>& accounts, bool placeholder);
    QWidget* buildSlot(int slot);
    // The bank of the loaded account at `index`, looked up on first use and kept in the account once found:
    // the cards and the report read the same lookup.
    std::optional<Bank> bankOf(int index);
    void rebuildCards();
    void showSelection();
    void storeSelection();
    bool canAdd() const { return access() == AccessLevel::readWrite; }

    FundAccountListUseCases useCases_;
    TokenFundClaim claim_;
    QString fundName_;
    QPointer<PrintReady> printReady_;
    SwitchSection switchSection_;
    Currency currency_ = Currency::rial;
    std::optional<QList<FundAccount>> accounts_;
    QList<AccountCardSlot> slots_;
    int firstSlot_ = 0;

    FutureLoaderBase* loader_ = nullptr;
    QPointer<Carousel> carousel_;
    QPointer<AccountSelectionDots> dots_;
    QList<QPointer<CountingStatisticsPanel>> panels_;
};

} // namespace pelvora
