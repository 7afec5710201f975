/*
 * Shows a fund's accounts as a carousel of cards over selection dots and totals panels, and runs
 * the actions on them. A load goes through loadAccounts into accounts_, the list that cards, dots,
 * printing and the stored selection work from; buildPage then makes the widgets. Later changes
 * edit accounts_ first and then call showSelection when only the selection changed, or
 * rebuildCards when accounts were added, replaced or removed. Menus, forms and dialogs are
 * awaited, so the code after them checks its state again and finds accounts by id, not by
 * position.
 */
#include "features/ledger/accounts/fund_account_list_screen.h"

#include "api/funds/bank_repository.h"
#include "core/base/di_container.h"
#include "core/net/api_exception.h"
#include "core/net/fire_and_forget.h"
#include "features/funds/my_funds/fund_tiles.h"
#include "features/ledger/accounts/fund_account_card.h"
#include "features/ledger/accounts/fund_account_texts.h"
#include "features/lists/list_action_dialog.h"
#include "features/lists/section_page_state.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/elements/carousel.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/lists/panels/statistics_panels.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/list_theme.h"
#include "ui_kit/style/theme.h"

#include <QGraphicsOpacityEffect>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelvora {

namespace {

namespace x = fund_account_texts;
constexpr int panelGap = 14;
constexpr double loadingTotalsOpacity = 0.4;

QList<qint64> lineValues(const AccountTotalsPanel& panel) {
    QList<qint64> values;
    for (const auto& line : panel.lines)
        values.append(line.second);
    return values;
}

MenuDialogItem accountCardMenuItem(AccountCardChoice choice) {
    switch (choice) {
    case AccountCardChoice::onlyThis:
        return {Icon::radioButtonChecked, theme::colors::secondaryText, {}, {}, x::onlyThis, {}};
    case AccountCardChoice::selectAll:
        return {Icon::checkBox, theme::colors::secondaryText, {}, {}, x::selectAll, {}};
    case AccountCardChoice::edit:
        return {Icon::editOutlined, theme::colors::secondaryText, {}, {}, kit_texts::edit, {}};
    case AccountCardChoice::details:
        return {Icon::visibility, theme::colors::secondaryText, {}, {}, kit_texts::details, {}};
    case AccountCardChoice::remove:
        return {Icon::deleteOutline, theme::colors::error, {}, {}, kit_texts::remove, {}};
    }
    return {};
}

} // namespace

FundAccountListUseCases FundAccountListUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    FundAccountListUseCases useCases{*c.get<GetFundAccountStatisticsUseCase>(),
                                     *c.get<SaveCheckedFundAccountsUseCase>(),
                                     *c.get<DeleteFundAccountUseCase>(), *c.get<GetCurrencyUseCase>()};
    PictureSources pictures = PictureSources::fromContainer();
    useCases.banks = std::move(pictures.banks);
    useCases.images = pictures.images;
    // Looked up with tryGet because the report may be absent; printPage tests for it before use.
    useCases.report = c.tryGet<AccountsReportEntry>();
    return useCases;
}

FundAccountListScreen::FundAccountListScreen(FundAccountListUseCases useCases, TokenFundClaim claim,
                                             QString fundName, PrintReady* printReady,
                                             SwitchSection switchSection, QWidget* parent)
    : QWidget(parent), useCases_(std::move(useCases)), claim_(std::move(claim)),
      fundName_(std::move(fundName)), printReady_(printReady), switchSection_(std::move(switchSection)) {
    setObjectName(QStringLiteral("fundAccountListScreen"));
    // Must come before the loader is made: its placeholder page is built as an argument of that
    // call and already reads currency_.
    currency_ = useCases_.getCurrency();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* loader = new FutureLoader<QList<FundAccount>>(
        [this] { return loadAccounts(); },
        [this](const QList<FundAccount>& accounts) { return buildPage(accounts, false); },
        buildPage({}, true), nullptr, this);
    loader_ = loader;
    column->addWidget(loader_);
}

FundAccountListScreen::~FundAccountListScreen() {
    // Stores the toggles made since the last load, as toggling itself sends nothing.
    storeSelection();
}

void FundAccountListScreen::storeSelection() {
    // Before the first load there is no selection to store, and an empty list sent then would say
    // that no account is selected.
    if (!accounts_)
        return;
    fireAndForget(useCases_.saveChecked(FundId(claim_.fundId), selectedAccountIds(*accounts_)),
                  QStringLiteral("store the selected accounts"));
}

void FundAccountListScreen::reload() {
    loader_->reload();
}

QCoro::Task<QList<FundAccount>> FundAccountListScreen::loadAccounts() {
    // Printing stays off while a load runs and is turned on again in takeLoaded; after a failure
    // without a cached list it remains off.
    if (printReady_)
        printReady_->set(false);
    // Has to precede the fetch, because the list that arrives replaces accounts_ and with it the
    // toggles not stored yet.
    storeSelection();
    try {
        auto fetching = useCases_.getStatistics(FundId(claim_.fundId));
        auto guardedFetch = guarded(this, std::move(fetching));
        std::optional<QList<FundAccount>> accounts = co_await std::move(guardedFetch);
        if (!accounts)
            throw ApiException(0, QString()); // the tab has closed: the loader ignores it
        takeLoaded(std::move(*accounts));
        co_return QList<FundAccount>(*accounts_);
    } catch (const ApiException& error) {
        // A failure reaches here only while the tab is shown.
        if (const auto* cached = std::any_cast<QList<FundAccount>>(&error.cached))
            takeLoaded(*cached);
        throw;
    }
}

void FundAccountListScreen::takeLoaded(QList<FundAccount> accounts) {
    // Overrides the loaded flag before the list is kept, so the totals and the next stored
    // selection count a lone account as selected. The first slot is then read before the list is
    // moved away.
    selectLoneAccount(accounts);
    firstSlot_ = firstShownSlot(accounts);
    accounts_ = std::move(accounts);
    if (printReady_)
        printReady_->set(true);
}

// Builds the loading page or the real one from the same layout. The placeholder leaves the page
// members alone, so showSelection and rebuildCards work on a real page only.
QWidget* FundAccountListScreen::buildPage(const QList<FundAccount>& accounts, bool placeholder) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(placeholder ? QStringLiteral("accountsPlaceholder")
                                      : QStringLiteral("accountsPage"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);

    auto* carousel = new Carousel(
        0, account_cards::slotCount,
        placeholder
            ? Carousel::CardBuilder([](std::optional<int>, int slot, int) -> QWidget* {
                  return new EmptySlotTile(slot == 0 ? std::nullopt : std::optional<int>(slot + 1));
              })
            : Carousel::CardBuilder([this](std::optional<int>, int slot, int) { return buildSlot(slot); }),
        placeholder ? 0 : firstSlot_);
    carousel->setObjectName(QStringLiteral("accountCardSlider"));
    auto* dots = new AccountSelectionDots;
    dots->setDots(accountSelectionDots(accounts));
    column->addWidget(carousel);
    column->addWidget(dots);

    auto* totals = new QWidget;
    totals->setObjectName(QStringLiteral("accountTotals"));
    auto* grid = new ResponsiveGrid(panelGap, std::nullopt, totals);
    QList<QPointer<CountingStatisticsPanel>> panels;
    for (const AccountTotalsPanel& panel : accountTotalsPanels(computeTotals(accounts), claim_.permissions)) {
        std::function<void()> onTap;
        // A panel whose access is missing has no section and gets no tap handler, nor does a
        // placeholder panel.
        if (panel.section && !placeholder)
            onTap = [this, section = *panel.section] {
                if (switchSection_)
                    switchSection_(section);
            };
        CountingStatisticsPanel::Setup setup;
        setup.title = panel.title;
        setup.headline = panel.headline;
        for (const auto& line : panel.lines)
            setup.lines.append({line.first, line.second});
        setup.counts = panel.counts;
        setup.currency = currency_;
        QWidget* header = nullptr;
        QRgb circle = panel.color;
        QRgb border = theme::lists::panelBorder;
        // The count panel reverses the colours: a brown icon on a white circle, with the panel's
        // own faint colour as the ring instead of the fill.
        if (panel.counts) {
            header = new IconView(panel.icon, 32, theme::colors::brown);
            circle = theme::colors::white;
            border = panel.color;
        } else {
            header = new IconView(panel.icon, 32, theme::colors::white);
        }
        auto* shown = new CountingStatisticsPanel(header, circle, border, onTap, setup);
        shown->setProperty("panelKind", int(panel.kind));
        grid->addWidget(shown);
        panels.append(shown);
    }
    column->addWidget(totals);
    column->addStretch(1);
    if (placeholder) {
        // Set on the totals widget alone, so the cards and dots above keep their full strength
        // while loading.
        auto* faint = new QGraphicsOpacityEffect(totals);
        faint->setOpacity(loadingTotalsOpacity);
        totals->setGraphicsEffect(faint);
    } else {
        carousel_ = carousel;
        dots_ = dots;
        panels_ = panels;
        // Filled before the carousel gets its item count, because buildSlot answers from slots_
        // and returns null for a slot outside it.
        slots_ = accountCardSlots(int(accounts.size()), canAdd());
        // Accounts and the add card count as items, empty slots do not: 3 accounts with the add
        // card make 4 of the 20.
        int items = 0;
        for (const AccountCardSlot& slot : slots_)
            items += slot.kind == AccountCardSlot::Kind::empty ? 0 : 1;
        carousel->setItemCount(items);
    }
    // The body takes its height at the viewport's width, not the panels' one-column height as its minimum
    // (which would scroll a page that fits into empty space).
    body->setSizePolicy(body->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    scroll->setWidget(body);
    return scroll;
}

QWidget* FundAccountListScreen::buildSlot(int slot) {
    if (!accounts_ || slot < 0 || slot >= slots_.size())
        return nullptr;
    const AccountCardSlot& shape = slots_[slot];
    if (shape.kind == AccountCardSlot::Kind::add) {
        auto* add = new AddAccountCard;
        connect(add, &AddAccountCard::addRequested, this,
                [this] { runGuarded(this, addAccount(), QStringLiteral("add account")); });
        return add;
    }
    if (shape.kind == AccountCardSlot::Kind::empty)
        return new EmptySlotTile(shape.number);
    const std::optional<Bank> bank = bankOf(shape.account);
    auto* card = new FundAccountCard((*accounts_)[shape.account], bank, useCases_.images);
    // The handlers keep the position and not the account, so the cards must be rebuilt whenever
    // accounts are added or removed.
    const int index = shape.account;
    connect(card, &FundAccountCard::toggleRequested, this, [this, index] { toggleAccount(index); });
    connect(card, &FundAccountCard::menuRequested, this,
            [this, index] { runGuarded(this, openCardMenu(index), QStringLiteral("account card menu")); });
    return card;
}

std::optional<Bank> FundAccountListScreen::bankOf(int index) {
    // A reference, because the bank lookup works on the listed account itself: the bank is read
    // back from it below and stays in accounts_. The index is not checked here, so callers must
    // pass a valid one.
    FundAccount& account = (*accounts_)[index];
    if (useCases_.banks)
        bankOfAccount(account, *useCases_.banks);
    return account.bank;
}

FundAccountCard* FundAccountListScreen::card(int slot) const {
    return carousel_ ? qobject_cast<FundAccountCard*>(carousel_->card(slot)) : nullptr;
}

FundAccountTotals FundAccountListScreen::totals() const {
    try {
        return computeTotals(accounts_.value_or(QList<FundAccount>{}));
    } catch (const std::exception&) {
        return {}; // sums beyond the 64-bit range: nothing sensible to show
    }
}

void FundAccountListScreen::rebuildCards() {
    if (!accounts_ || !carousel_)
        return;
    // The slots come first, since buildSlot reads them when a card is built; dots and totals
    // follow last through showSelection. Removing one of 3 accounts beside the add card brings the
    // item count from 4 to 3.
    slots_ = accountCardSlots(int(accounts_->size()), canAdd());
    int items = 0;
    for (const AccountCardSlot& slot : slots_)
        items += slot.kind == AccountCardSlot::Kind::empty ? 0 : 1;
    carousel_->setItemCount(items);
    carousel_->refreshCards();
    showSelection();
}

void FundAccountListScreen::showSelection() {
    if (!accounts_)
        return;
    // Only account cards pass the null test, so the account index read here is a real list
    // position and not the -1 of the add card and the empty slots.
    for (int slot = 0; slot < slots_.size(); ++slot)
        if (FundAccountCard* shown = card(slot))
            shown->setSelected((*accounts_)[slots_[slot].account].selected);
    if (dots_)
        dots_->setDots(accountSelectionDots(*accounts_));
    // The panels were built from the same function in the same order, so position i means the same
    // panel in both lists.
    const QList<AccountTotalsPanel> figures = accountTotalsPanels(totals(), claim_.permissions);
    for (int i = 0; i < panels_.size() && i < figures.size(); ++i)
        if (panels_[i])
            panels_[i]->setValues(figures[i].headline, lineValues(figures[i]));
}

// Even the last selected account can be switched off; printPage answers an empty selection with a
// message. The change is stored at the next load or when the screen goes away.
void FundAccountListScreen::toggleAccount(int index) {
    if (!accounts_ || index < 0 || index >= accounts_->size())
        return;
    (*accounts_)[index].selected = !(*accounts_)[index].selected;
    showSelection();
}

QCoro::Task<void> FundAccountListScreen::openCardMenu(int index) {
    if (!accounts_ || index < 0 || index >= accounts_->size())
        co_return;
    const qint64 id = (*accounts_)[index].id;
    const QList<std::optional<AccountCardChoice>> choices = accountCardMenu(*accounts_, index, access());
    QList<MenuEntry> entries;
    // Separators get an entry too, so that a position in the menu equals a position in choices.
    // With onlyThis, separator, edit, the answer 2 is edit.
    for (const std::optional<AccountCardChoice>& choice : choices)
        entries.append(choice ? MenuEntry(accountCardMenuItem(*choice)) : MenuEntry());
    auto asking = showMenuDialog(this, (*accounts_)[index].title, entries);
    auto guardedAsking = guarded(this, std::move(asking));
    std::optional<std::optional<int>> chosen = co_await std::move(guardedAsking);
    // The outer optional is empty when the screen went away during the wait, the inner one when
    // the menu gave no choice. The last test drops a separator.
    if (!chosen || !*chosen || **chosen < 0 || **chosen >= choices.size() || !choices[**chosen])
        co_return;
    // The list may have changed while the menu was open: the account is found again by its id.
    int now = -1;
    for (int i = 0; i < accounts_->size(); ++i)
        if ((*accounts_)[i].id == id)
            now = i;
    if (now < 0)
        co_return;
    switch (*choices[**chosen]) {
    case AccountCardChoice::onlyThis:
    case AccountCardChoice::selectAll:
        applySelectionChoice(*accounts_, now, *choices[**chosen]);
        showSelection();
        break;
    case AccountCardChoice::edit:
    case AccountCardChoice::details: {
        auto opening = openAccount(now, *choices[**chosen] == AccountCardChoice::details);
        co_await std::move(opening);
        break;
    }
    case AccountCardChoice::remove: {
        auto removing = deleteAccount(now);
        co_await std::move(removing);
        break;
    }
    }
}

QCoro::Task<void> FundAccountListScreen::addAccount() {
    if (!accounts_ || !canAdd())
        co_return;
    auto opening = useCases_.openForm(this, FundAccountFormRequest{FundId(claim_.fundId)});
    auto guardedOpening = guardedRoute(this, std::move(opening));
    std::optional<FundAccount> saved = co_await std::move(guardedOpening);
    if (!saved || !accounts_)
        co_return;
    saved->selected = true;
    if (!saved->statistics)
        saved->statistics = FundAccountStatistics{};
    // Goes to the end, into the slot the add card held; the add card moves on by one, or vanishes
    // when this is the twentieth account.
    accounts_->append(*saved);
    rebuildCards();
}

QCoro::Task<void> FundAccountListScreen::openAccount(int index, bool readOnly) {
    if (!accounts_ || index < 0 || index >= accounts_->size())
        co_return;
    // Without read-write access the form opens read-only whatever the caller asked for.
    FundAccountFormRequest request{FundId(claim_.fundId), (*accounts_)[index].id,
                                   readOnly || access() != AccessLevel::readWrite};
    auto opening = useCases_.openForm(this, request);
    auto guardedOpening = guardedRoute(this, std::move(opening));
    std::optional<FundAccount> saved = co_await std::move(guardedOpening);
    if (!saved || !accounts_)
        co_return;
    // Matched by the saved account's id, so the position from before the wait is not used again.
    replaceEditedAccount(*accounts_, *saved);
    rebuildCards();
}

QCoro::Task<void> FundAccountListScreen::deleteAccount(int index) {
    // Repeats the menu's own conditions for removal, read-write access and at least two accounts,
    // since the list can change while the menu is open.
    if (!accounts_ || index < 0 || index >= accounts_->size() || access() != AccessLevel::readWrite ||
        accounts_->size() < 2)
        co_return;
    const qint64 id = (*accounts_)[index].id;
    const FundId fund(claim_.fundId);
    // A copy for the closure below, so the deletion started from the dialog does not reach back
    // into the screen.
    const DeleteFundAccountUseCase remove = useCases_.deleteAccount;
    ListActionDialogSetup setup;
    setup.type = DialogType::warning;
    setup.title = x::deleteTitle;
    setup.message = x::deleteMessage;
    setup.confirmLabel = kit_texts::remove;
    setup.action = [remove, fund, id]() { return remove(fund, id); };
    auto asking = confirmListAction(this, std::move(setup));
    auto guardedAsking = guarded(this, std::move(asking));
    std::optional<bool> confirmed = co_await std::move(guardedAsking);
    if (!confirmed || !*confirmed || !accounts_)
        co_return;
    // Done by id, since positions may have shifted while the dialog was open; if a reload has
    // already dropped the account, nothing is removed.
    accounts_->removeIf([id](const FundAccount& account) { return account.id == id; });
    rebuildCards();
}

void FundAccountListScreen::printPage() {
    if (!accounts_)
        return;
    QList<FundAccount> selected;
    for (int i = 0; i < accounts_->size(); ++i)
        if ((*accounts_)[i].selected) {
            // Called for its effect on the list: the bank is filled in before the account is
            // copied, so that the report's copy carries it. After the copy it would come too late
            // for an account whose card has not been built yet.
            bankOf(i);
            selected.append((*accounts_)[i]);
        }
    if (selected.isEmpty()) {
        showInfoSnackBar(this, x::selectOne);
        return;
    }
    Navigator* navigator = Navigator::of(this);
    // Tested after the selection, so with nothing selected the user is told that first, whether or
    // not a report exists.
    if (!useCases_.report || !useCases_.report->create || !navigator) {
        showInfoSnackBar(this, x::reportMissing);
        return;
    }
    navigator->pushRoute(useCases_.report->create(fundName_, selected));
}

} // namespace pelvora
