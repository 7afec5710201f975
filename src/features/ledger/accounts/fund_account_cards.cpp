/*
 * Turns a fund's account list, access level and summed figures into plain values for the accounts
 * tab: card slots, number lines, selection dots, menu entries and totals panels. Nothing here
 * keeps state or touches a widget; the functions that change something edit the caller's list in
 * place. The slot, dot and first-slot functions share one rule, that an account's list index is
 * its slot and that slots end at slotCount, so they must change together.
 */
#include "features/ledger/accounts/fund_account_cards.h"

#include "core/l10n/persian_text.h"
#include "features/ledger/accounts/fund_account_texts.h"
#include "features/lists/section_page_state.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/style/account_theme.h"

namespace pelvora {

namespace {

// Pads at the end and never cuts: a 10-character text asked for 22 gets 12 blanks, while one of 22
// or more comes back as it is.
QString filledTo(QString text, int length) {
    if (text.size() < length)
        text.append(QString(length - text.size(), QLatin1Char(' ')));
    return text;
}

QString digitsOf(const std::optional<QString>& value) {
    return value ? toLatinDigits(*value) : QString();
}

bool allows(AccessLevel level) {
    return level == AccessLevel::read || level == AccessLevel::readWrite;
}

} // namespace

AccountNumberLines accountNumberLines(const FundAccount& account) {
    namespace c = account_cards;
    const QString card = digitsOf(account.bankCardNumber);
    const QString number = digitsOf(account.bankAccountNumber);
    const QString iban = digitsOf(account.bankSheba);
    // A 24-digit IBAN with its prefix makes exactly 26 characters and gets no blanks. The prefix
    // is left off when there is no IBAN, otherwise the line would show a bare "IR".
    return {filledTo(groupInFours(card), c::cardLineLength), filledTo(number, c::accountLineLength),
            filledTo(iban.isEmpty() ? QString() : QStringLiteral("IR") + iban, c::ibanLineLength)};
}

// Accounts come first, then the add card if a slot is left, then padding up to slotCount. With 3
// accounts and canAdd, slots 0 to 2 hold accounts, slot 3 the add card, and slots 4 to 19 are
// empty with the numbers 5 to 20.
QList<AccountCardSlot> accountCardSlots(int accountCount, bool canAdd) {
    QList<AccountCardSlot> cards;
    const int accounts = std::clamp(accountCount, 0, account_cards::slotCount);
    for (int i = 0; i < accounts; ++i)
        cards.append({AccountCardSlot::Kind::account, i, std::nullopt});
    if (canAdd && accounts < account_cards::slotCount)
        cards.append({AccountCardSlot::Kind::add, -1, std::nullopt});
    while (cards.size() < account_cards::slotCount) {
        const int slot = int(cards.size());
        // Slot 0 gets here only when there are no accounts and nothing can be added.
        cards.append(
            {AccountCardSlot::Kind::empty, -1, slot == 0 ? std::nullopt : std::optional<int>(slot + 1)});
    }
    return cards;
}

QList<bool> accountSelectionDots(const QList<FundAccount>& accounts) {
    QList<bool> dots(account_cards::slotCount, false);
    for (int i = 0; i < accounts.size() && i < account_cards::slotCount; ++i)
        dots[i] = accounts[i].selected;
    return dots;
}

int firstShownSlot(const QList<FundAccount>& accounts) {
    if (accounts.size() == 1)
        return 0;
    // A selected account past the last slot is passed over, as the carousel has no card to start
    // at.
    for (int i = 0; i < accounts.size() && i < account_cards::slotCount; ++i)
        if (accounts[i].selected)
            return i;
    return 0;
}

void selectLoneAccount(QList<FundAccount>& accounts) {
    if (accounts.size() == 1)
        accounts.first().selected = true;
}

QList<qint64> selectedAccountIds(const QList<FundAccount>& accounts) {
    QList<qint64> ids;
    for (const FundAccount& account : accounts)
        if (account.selected)
            ids.append(account.id);
    return ids;
}

QList<std::optional<AccountCardChoice>> accountCardMenu(const QList<FundAccount>& accounts, int index,
                                                        AccessLevel access) {
    QList<std::optional<AccountCardChoice>> entries;
    if (index < 0 || index >= accounts.size())
        return entries;
    const qsizetype n = accounts.size();
    if (n > 1) {
        // The card's own state is left out, so the entry depends on the others alone: with
        // accounts 0 and 2 selected, card 0 offers onlyThis; with just 0 selected it offers
        // selectAll.
        bool otherSelected = false;
        for (int i = 0; i < n; ++i)
            otherSelected = otherSelected || (i != index && accounts[i].selected);
        entries.append(otherSelected ? AccountCardChoice::onlyThis : AccountCardChoice::selectAll);
        entries.append(std::nullopt);
    }
    const bool writes = access == AccessLevel::readWrite;
    entries.append(writes ? AccountCardChoice::edit : AccountCardChoice::details);
    // The last account offers no removal, a limit that deleteAccount checks again.
    if (writes && n > 1)
        entries.append(AccountCardChoice::remove);
    return entries;
}

void applySelectionChoice(QList<FundAccount>& accounts, int index, AccountCardChoice choice) {
    if (choice == AccountCardChoice::selectAll) {
        for (FundAccount& account : accounts)
            account.selected = true;
    } else if (choice == AccountCardChoice::onlyThis) {
        for (int i = 0; i < accounts.size(); ++i)
            accounts[i].selected = i == index;
    }
}

void replaceEditedAccount(QList<FundAccount>& accounts, const FundAccount& edited) {
    for (FundAccount& account : accounts) {
        if (account.id != edited.id)
            continue;
        // For an edit the form returns selected as true and no statistics, so both are taken from
        // the listed account; otherwise an edit would select the account and lose its figures.
        FundAccount replaced = edited;
        replaced.selected = account.selected;
        replaced.statistics = account.statistics;
        account = replaced;
        return;
    }
}

// The list screen writes new figures into its existing panels by position, so the number and order
// of the panels must not depend on the totals or permissions.
QList<AccountTotalsPanel> accountTotalsPanels(const FundAccountTotals& t, const FundPermissions& p) {
    namespace x = fund_account_texts;
    using Kind = AccountTotalsPanel::Kind;
    const FundAccountStatistics& s = t.sums;
    // Without access the section stays empty: the panel still shows its figures but has nowhere to
    // lead.
    const auto to = [](AccessLevel level, DrawerMenuItem section) {
        return allows(level) ? std::optional<DrawerMenuItem>(section) : std::nullopt;
    };
    const QString& normal = list_texts::normal;
    const QString& emergency = list_texts::emergency;
    // The brown of the loan balances at 20 %, the ring of the count panel.
    const QRgb faintBrown =
        qRgba(qRed(theme::colors::brown), qGreen(theme::colors::brown), qBlue(theme::colors::brown), 51);
    return {
        {Kind::balance,
         QString(),
         Icon::accountBalance,
         theme::accounts::balancePanel,
         false,
         0,
         {{x::balance, t.balance}, {x::capital, t.capital}},
         std::nullopt},
        {Kind::deposits,
         x::deposits,
         Icon::accountBalanceWallet,
         theme::colors::teal,
         false,
         t.deposits,
         {{x::depositsIn, s.deposit}, {x::withdrawals, s.withdrawal}},
         to(p.deposits, DrawerMenuItem::deposits)},
        {Kind::loansPaid,
         x::loansPaid,
         Icon::payments,
         theme::colors::deepPurple,
         false,
         t.loansPaid,
         {{normal, s.ordinaryLoan}, {emergency, s.emergencyLoan}},
         to(p.loans, DrawerMenuItem::loans)},
        {Kind::loanBalances,
         x::loanBalances,
         Icon::balance,
         theme::colors::brown,
         false,
         t.loanBalances,
         {{normal, s.ordinaryLoanBalance}, {emergency, s.emergencyLoanBalance}},
         to(p.loans, DrawerMenuItem::loans)},
        {Kind::unsettledLoans,
         x::unsettledLoans,
         Icon::pauseCircle,
         faintBrown,
         true,
         t.unsettledLoans,
         {{normal, s.ordinaryLoanBalanceCount}, {emergency, s.emergencyLoanBalanceCount}},
         to(p.loans, DrawerMenuItem::loans)},
        {Kind::arrears,
         x::arrears,
         Icon::hourglassTop,
         theme::colors::warning,
         false,
         t.arrears,
         {{normal, s.ordinaryLoanArrears}, {emergency, s.emergencyLoanArrears}},
         to(p.loans, DrawerMenuItem::installments)},
        {Kind::income,
         x::income,
         Icon::percent,
         theme::colors::success,
         false,
         t.income,
         {{x::loanFees, s.contribution}, {x::otherIncome, s.otherIncome}},
         to(p.incomeExpenses, DrawerMenuItem::incomeExpenses)},
        {Kind::expense,
         x::expense,
         Icon::receipt,
         theme::accounts::expensePanel,
         false,
         t.expense,
         {},
         to(p.incomeExpenses, DrawerMenuItem::incomeExpenses)},
    };
}

} // namespace pelvora
