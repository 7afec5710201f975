#pragma once

#include "api/funds/fund_account_use_cases.h"
#include "model/funds/bank.h"
#include "model/funds/fund_account_ref.h"

#include <QIcon>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QHBoxLayout;
class QScrollArea;
class QToolButton;

namespace pelvora {

class BankRepository;
class FilterChipBar;
class FormField;
class FundAccountRepository;
class LoadingDotsIndicator;
class RemoteImageCache;

// Where the account chips read the fund's accounts, and their bank logos.
struct AccountChipsUseCases {
    FetchFundAccountRefsUseCase getAccounts;
    std::shared_ptr<BankRepository> banks; // null: no bank is known
    RemoteImageCache* images = nullptr;    // null: no logo is loaded

    // The accounts of `accounts`, with those banks and pictures.
    static AccountChipsUseCases over(std::shared_ptr<FundAccountRepository> accounts,
                                     std::shared_ptr<BankRepository> banks = nullptr,
                                     RemoteImageCache* images = nullptr);
    // Over the registered FundAccountRepository (a DiError when it is not) and the registered pictures
    // (PictureSources).
    static AccountChipsUseCases fromContainer();
};

// One chip per account of the fund: a selected chip's account is in the filter list. While there are no
// accounts a faded row of blank chips shows, with loading dots while the load runs.
class AccountFilterChips : public QWidget {
    Q_OBJECT
public:
    // `filter` is the search dialog's list, changed in place; it must outlive the chips.
    AccountFilterChips(AccountChipsUseCases useCases, qint64 fundId, QList<FundAccountRef>* filter,
                       QWidget* parent = nullptr);

    const QList<FundAccountRef>& accounts() const { return accounts_; }
    bool isLoading() const { return loading_; }
    bool isSelected(qint64 accountId) const;
    void setSelected(qint64 accountId, bool selected);
    // The chip bar of the accounts; null until there are accounts.
    FilterChipBar* chipBar() const { return bar_; }

private:
    QCoro::Task<void> load(qint64 fundId);
    void rebuild();
    void changeFilter(qint64 accountId, bool selected);

    QList<FundAccountRef>* filter_;
    AccountChipsUseCases useCases_;
    QList<FundAccountRef> accounts_;
    bool loading_ = true;
    QScrollArea* scroll_;
    QWidget* row_ = nullptr; // the faded blank chips
    FilterChipBar* bar_ = nullptr;
    LoadingDotsIndicator* dots_;
};

// The bank drop-down of the fund-account form: loads the stored bank list once and reports the bank chosen.
// Each bank's item shows its logo; a bank whose logo is missing or cannot be loaded shows a grey bank icon
// (a bank without a logo address never asks for one). Without a choice the box reads "بدون بانک"; the
// clear button beside it takes a chosen bank back to none.
class BankDropdownField : public QWidget {
    Q_OBJECT
public:
    // `banks` null: no bank list loads; `images` null: no logo loads (each bank shows the grey bank icon).
    BankDropdownField(const QString& label, std::optional<qint64> selectedId,
                      std::function<void(std::optional<qint64>)> listener, bool readOnly = false,
                      std::shared_ptr<BankRepository> banks = nullptr, RemoteImageCache* images = nullptr,
                      QWidget* parent = nullptr);

    const QList<Bank>& banks() const { return banks_; }
    std::optional<qint64> selectedId() const { return selected_; }
    std::optional<QString> statusText() const { return status_; }
    QComboBox* comboBox() const { return combo_; }
    // Shown while a bank is chosen in an editable field.
    QToolButton* clearButton() const { return clear_; }
    void choose(qint64 bankId);
    // Back to no bank (the clear button): the listener hears none.
    void clearChoice();
    // The form rebuilt the field with another bank (an account loaded before the banks is selected once they
    // arrive).
    void setSelectedId(std::optional<qint64> id);

private:
    QCoro::Task<void> load();
    void rebuildItems();
    // The logo of a bank as far as it is known: none while it loads, the grey bank icon when there is none.
    QIcon logoIcon(const Bank& bank) const;

    std::shared_ptr<BankRepository> repository_;
    QPointer<RemoteImageCache> images_;
    std::function<void(std::optional<qint64>)> listener_;
    bool readOnly_;
    QList<Bank> banks_;
    std::optional<qint64> selected_;
    std::optional<QString> status_;
    FormField* field_;
    QComboBox* combo_;
    QToolButton* clear_;
};

} // namespace pelvora
