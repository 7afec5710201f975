/*
 * Runs the income and expense list: it supplies the chips, columns and rows to the shared list
 * base and carries out the actions for adding, opening, deleting, searching and exporting. The
 * current filter and the currency shape nearly everything shown, and chip toggles go through
 * setFilter instead of changing the filter in place. Row actions are coroutines that wait for a
 * menu, dialog or form, during which the list may change. They therefore copy the row before
 * waiting and find its position again afterwards. Saved rows return from the form and are placed
 * in the list according to the filter and sort direction.
 */
#include "features/ledger/income_expense/income_expense_list_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/money.h"
#include "features/ledger/ledger_routes.h"
#include "features/ledger/ledger_texts.h"
#include "features/lists/list_export_entry.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

// Pairs each action with its look while keeping the order given. The related loan is styled here
// because it has no standard menu entry; the other three reuse the shared ones.
QList<TypedMenuEntry<IncomeExpenseRowAction>>
incomeExpenseMenuEntries(const QList<IncomeExpenseRowAction>& actions) {
    QList<TypedMenuEntry<IncomeExpenseRowAction>> menu;
    for (IncomeExpenseRowAction action : actions) {
        MenuDialogItem item;
        switch (action) {
        case IncomeExpenseRowAction::relatedLoan:
            item.title = ltx::relatedLoan;
            item.icon = Icon::link;
            item.color = theme::colors::secondaryText;
            break;
        case IncomeExpenseRowAction::edit:
            item = rowMenuItem(RowMenuEntry::edit);
            break;
        case IncomeExpenseRowAction::details:
            item = rowMenuItem(RowMenuEntry::details);
            break;
        case IncomeExpenseRowAction::remove:
            item = rowMenuItem(RowMenuEntry::remove);
            break;
        }
        menu << TypedMenuItem<IncomeExpenseRowAction>{item, action};
    }
    return menu;
}

} // namespace

IncomeExpenseListUseCases IncomeExpenseListUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    // Exporters are optional, so they are looked up with tryGet and their absence gives empty
    // export services. The column use cases are fetched only when exporters exist, while the use
    // cases below are required and dereferenced directly.
    std::shared_ptr<ListExporters> exporters = c.tryGet<ListExporters>();
    ListExportServices exporting =
        exporters ? listExportServices(exporters, *c.get<GetIncomeExpenseColumnsUseCase>(),
                                       *c.get<SetIncomeExpenseColumnsUseCase>())
                  : ListExportServices{};
    return {*c.get<FetchIncomeExpensePageUseCase>(), *c.get<GetIncomeExpenseStatisticsUseCase>(),
            *c.get<DeleteIncomeExpenseUseCase>(),    *c.get<GetIncomeExpenseSortUseCase>(),
            *c.get<SetIncomeExpenseSortUseCase>(),   *c.get<GetCurrencyUseCase>(),
            AccountChipsUseCases::fromContainer(),   std::move(exporting)};
}

IncomeExpenseListScreen::IncomeExpenseListScreen(IncomeExpenseListUseCases useCases,
                                                 SectionPageRequest request, QWidget* parent)
    : UseCaseListScreen(std::move(useCases), std::move(request), parent) {
    setObjectName(QStringLiteral("incomeExpenseListScreen"));
    // Read before start, because the chrome and the row cells format their amounts with it.
    currency_ = useCases_.getCurrency();
    start();
}

FundListChrome IncomeExpenseListScreen::chrome() const {
    FundListChrome shape;
    shape.title = ltx::incomeExpensesTitle;
    shape.access = claim().permissions.incomeExpenses;
    // The chip callbacks may outlive the screen, so they hold a guarded pointer and do nothing
    // once it is gone. The const_cast is needed because this method is const while toggling a chip
    // changes the filter.
    QPointer<FundListScreenBase> self(const_cast<IncomeExpenseListScreen*>(this));
    for (const IncomeExpenseTypeChip& chip : incomeExpenseTypeChips()) {
        const QString word = chip.word;
        // The selected state is read from the filter at the time of this call, so the chips mirror
        // the type set instead of holding a state of their own.
        shape.chips << FilterChipSetup{
            chip.title, filter_.type.contains(word), [self, word](bool on) {
                if (self)
                    static_cast<IncomeExpenseListScreen*>(self.data())->toggleType(word, on);
            }};
    }
    shape.totalLabels = {list_texts::total};
    // Copied so that the formatter holds the currency itself and does not depend on the screen
    // still existing.
    const Currency money = currency_;
    shape.amountText = [money](qint64 rials) { return formatMoney(money, rials); };
    shape.columns = incomeExpenseTableColumns(filter_);
    // The accounts' logos, as the search dialog's chips show them.
    shape.pictures = {.images = useCases_.accountChips.images, .banks = useCases_.accountChips.banks};
    return shape;
}

ListRowContent IncomeExpenseListScreen::rowContent(const IncomeExpenseListItem& row, bool wide) const {
    return incomeExpenseRowContent(row, wide, {currency_});
}

QWidget* IncomeExpenseListScreen::floatingButton() {
    QPointer<QWidget> self(this);
    // Makes the click handler for one of the two buttons: false adds an income, true an expense.
    // The handler checks the pointer when clicked, and runGuarded starts the coroutine, as a click
    // cannot wait for it.
    const auto adder = [self](bool expense) {
        return [self, expense] {
            if (auto* screen = static_cast<IncomeExpenseListScreen*>(self.data()))
                runGuarded(screen, screen->addEntry(expense), QStringLiteral("add income or expense"));
        };
    };
    auto* group = new FabGroup(
        {ltx::registerIncome, theme::colors::depositAmount, Icon::add, adder(false)},
        {ltx::registerExpense, theme::colors::withdrawalAmount, Icon::removeCircle, adder(true)});
    group->setObjectName(QStringLiteral("incomeExpenseFabGroup"));
    return group;
}

void IncomeExpenseListScreen::toggleType(const QString& word, bool on) {
    // The new filter is built as a copy and handed over with the event that caused it, leaving
    // filter_ itself untouched here.
    setFilter(toggledIncomeExpenseType(filter_, word, on), ListEvent::chipToggled);
}

QCoro::Task<void> IncomeExpenseListScreen::exportList(ExportType type) {
    const ListExportServices& services = useCases_.exporting;
    return exportRows(type, exportCall(services, &ListExporters::incomeExpenses), services, filter_,
                      currency_);
}

QCoro::Task<std::optional<IncomeExpenseFilter>> IncomeExpenseListScreen::searchDialog() {
    return openIncomeExpenseSearch(this, useCases_.getCurrency, useCases_.accountChips, claim().fundId,
                                   filter_);
}

void IncomeExpenseListScreen::placeNewEntry(const IncomeExpenseListItem& row) {
    // A new entry may fall outside the current filter, for example an expense added while only the
    // loan-fee chip is on, so the match is worked out here and passed along with the sort
    // direction.
    placeCreatedRow(row, incomeExpenseMatchesFilter(row, filter_), sortChoice().direction);
}

void IncomeExpenseListScreen::placeChangedEntry(int index, const IncomeExpenseListItem& row) {
    placeEditedRow(index, row, incomeExpenseMatchesFilter(row, filter_), sortChoice().direction);
}

QCoro::Task<void> IncomeExpenseListScreen::showRowMenu(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    // A copy, not a reference, because the list can change while the menu is open.
    const IncomeExpenseListItem row = rows().at(index);
    const QList<IncomeExpenseRowAction> actions =
        incomeExpenseRowMenu(row, access(), claim().permissions.loans);
    // The row's id goes in with the entries, and the formatted amount serves as the menu's heading
    // text.
    auto choosing = chooseRowEntry<IncomeExpenseRowAction>(row.id, formatMoney(currency_, row.amount),
                                                           incomeExpenseMenuEntries(actions));
    const std::optional<RowMenuChoice<IncomeExpenseRowAction>> chosen = co_await std::move(choosing);
    if (!chosen)
        co_return;
    // From here on the index that came with the choice is used and not the argument, which may be
    // out of date after the wait.
    const int at = chosen->index;
    switch (chosen->entry) {
    case IncomeExpenseRowAction::relatedLoan:
        openRelatedLoanAt(at);
        break;
    case IncomeExpenseRowAction::remove: {
        auto deleting = deleteEntryAt(at);
        co_await std::move(deleting);
        break;
    }
    // Both entries open the same form; openEntryAt works out again whether it is read-only, so the
    // choice itself is not passed on.
    case IncomeExpenseRowAction::edit:
    case IncomeExpenseRowAction::details: {
        auto opening = openEntryAt(at);
        co_await std::move(opening);
        break;
    }
    }
}

QCoro::Task<void> IncomeExpenseListScreen::deleteEntryAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const IncomeExpenseListItem row = rows().at(index);
    const IncomeExpenseDeleteTexts texts = incomeExpenseDeleteTexts(row);
    const DeleteIncomeExpenseUseCase deleteEntry = useCases_.deleteEntry;
    const FundId fund = fundId();
    ListActionDialogSetup dialog;
    dialog.title = texts.title;
    dialog.message = texts.message;
    dialog.confirmLabel = kit_texts::remove;
    // Captures plain values and a copy of the use case, not the screen or an index, so the request
    // stays tied to this entry however the list moves. With a loan id the fee of that loan is
    // removed, without one the entry itself.
    dialog.action = [deleteEntry, fund, id = row.id, loan = incomeExpenseDeleteLoanId(row)] {
        return deleteEntry(fund, id, loan);
    };
    auto removing = deleteRow(index, std::move(dialog));
    co_await std::move(removing);
}

QCoro::Task<void> IncomeExpenseListScreen::openEntryAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const IncomeExpenseListItem row = rows().at(index);
    // The mode and the read-only flag both come from the row: an amount of -500 in a readWrite
    // section opens as an editable expense, while a withdrawn borrower's fee opens read-only.
    IncomeExpenseFormRequest form{fundId(), incomeExpenseFormModeOf(row), row.id,
                                  !incomeExpenseRowEditable(row, access())};
    auto opening = openIncomeExpenseForm(this, form);
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<IncomeExpenseListItem> saved = co_await std::move(guardedOpening);
    // Empty when the form gave back no saved row; the list is then left as it is.
    if (!saved)
        co_return;
    // The position is looked up again by id, since rows may have been added or removed while the
    // form was open.
    placeChangedEntry(indexOfRow(row.id), *saved);
}

void IncomeExpenseListScreen::openRelatedLoanAt(int index) {
    // The fund home switches to its loans, narrowed to the fee's loan.
    if (index >= 0 && index < rows().size() && rows().at(index).loan && request().openLoanOfFee)
        request().openLoanOfFee(rows().at(index));
}

QCoro::Task<void> IncomeExpenseListScreen::addEntry(bool expense) {
    const auto mode = expense ? SaveIncomeExpenseScreenMode::expense : SaveIncomeExpenseScreenMode::income;
    // No entry id makes the form start a new record, and false keeps it editable. Loan fees cannot
    // be added this way, as the mode is only ever an income or an expense.
    auto opening = openIncomeExpenseForm(this, IncomeExpenseFormRequest{fundId(), mode, std::nullopt, false});
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<IncomeExpenseListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    placeNewEntry(*saved);
}

} // namespace pelvora
