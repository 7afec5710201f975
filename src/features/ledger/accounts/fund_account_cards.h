#pragma once

#include "core/session/fund_permissions.h"
#include "model/funds/fund_account.h"
#include "model/funds/fund_account_totals.h"
#include "ui_kit/style/icons.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

enum class DrawerMenuItem;

// The pure half of the fund accounts tab: the card slots, the number lines, the card menu, the selection and
// the totals panels.
namespace account_cards {
inline constexpr int slotCount = 20;
inline constexpr int cardLineLength = 19;
inline constexpr int accountLineLength = 22;
inline constexpr int ibanLineLength = 26;
} // namespace account_cards

// The three number lines of a card, each filled with blanks to its fixed length (19, 22, 26): the card
// number in groups of four, the account number, "IR" and the IBAN; blanks alone for a missing number. A
// longer stored number is shown whole.
struct AccountNumberLines {
    QString card;
    QString account;
    QString iban;
    friend bool operator==(const AccountNumberLines&, const AccountNumberLines&) = default;
};
AccountNumberLines accountNumberLines(const FundAccount& account);

// What a slot of the carousel holds: an account (its index in the list), the add card, or nothing (its
// number shown faintly, counted from 1, except in the first slot).
struct AccountCardSlot {
    enum class Kind { account, add, empty };
    Kind kind = Kind::empty;
    int account = -1;
    std::optional<int> number;
    friend bool operator==(const AccountCardSlot&, const AccountCardSlot&) = default;
};
// The twenty slots: the accounts in list order, then the add card when `canAdd` (read-write access), then
// empty slots; accounts beyond the twentieth have no card, and with twenty there is no add card.
QList<AccountCardSlot> accountCardSlots(int accountCount, bool canAdd);
// One dot per slot: filled when the slot holds a selected account.
QList<bool> accountSelectionDots(const QList<FundAccount>& accounts);
// The slot the carousel starts at: the only account, else the first selected one with a card, else 0.
int firstShownSlot(const QList<FundAccount>& accounts);

// After a load: with exactly one account, that account is selected whatever was stored.
void selectLoneAccount(QList<FundAccount>& accounts);
// The ids of the selected accounts, in list order (what is stored for the fund).
QList<qint64> selectedAccountIds(const QList<FundAccount>& accounts);

// The entries of a card's menu, in order; none stands for the separator.
enum class AccountCardChoice { onlyThis, selectAll, edit, details, remove };
QList<std::optional<AccountCardChoice>> accountCardMenu(const QList<FundAccount>& accounts, int index,
                                                        AccessLevel access);
// "فقط این" and "انتخاب همه" applied to the list.
void applySelectionChoice(QList<FundAccount>& accounts, int index, AccountCardChoice choice);
// The list after the form returned an edited account: it replaces the account of its id, keeping that
// account's selection and statistics; unchanged when no account has the id.
void replaceEditedAccount(QList<FundAccount>& accounts, const FundAccount& edited);

// One totals panel: its values and where a tap leads.
struct AccountTotalsPanel {
    enum class Kind { balance, deposits, loansPaid, loanBalances, unsettledLoans, arrears, income, expense };
    Kind kind = Kind::balance;
    QString title; // empty for the balance panel, which has no headline
    Icon icon = Icon::accountBalance;
    QRgb color = 0;
    bool counts = false; // counts, not amounts
    qint64 headline = 0;
    QList<std::pair<QString, qint64>> lines;
    std::optional<DrawerMenuItem> section; // the section a tap leads to, when the access allows it
};
// The eight panels in order over the totals; each panel's section only with read or read-write access to
// it (deposits `d`, loans and installments `l`, income and expense `i`).
QList<AccountTotalsPanel> accountTotalsPanels(const FundAccountTotals& totals,
                                              const FundPermissions& permissions);

} // namespace pelvora
