/*
 * Shows a fund's transfers as a list and connects it to the form, the search dialog, the export
 * and deletion. The base screen asks chrome and rowContent what to draw and calls the other
 * overrides when the user acts. Opening or adding a transfer awaits the form, and a returned row
 * is placed among the loaded ones together with the answer to whether it passes the current
 * filter. Since rows can change while a dialog or form is open, positions are checked or looked up
 * again after a wait.
 */
#include "features/ledger/transfers/transfer_list_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/money.h"
#include "features/ledger/ledger_routes.h"
#include "features/ledger/ledger_texts.h"
#include "features/lists/list_export_entry.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/list_texts.h"

namespace pelvora {

namespace ltx = ledger_texts;

TransferListUseCases TransferListUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    // The exporters are optional: without them the export services stay default-constructed, and
    // the column use cases are not asked for.
    std::shared_ptr<ListExporters> exporters = c.tryGet<ListExporters>();
    ListExportServices exporting = exporters
                                       ? listExportServices(exporters, *c.get<GetTransferColumnsUseCase>(),
                                                            *c.get<SetTransferColumnsUseCase>())
                                       : ListExportServices{};
    // Filled by position, in the member order of TransferListUseCases.
    return {*c.get<FetchTransferPageUseCase>(),    *c.get<GetTransferStatisticsUseCase>(),
            *c.get<DeleteTransferUseCase>(),       *c.get<GetTransferSortUseCase>(),
            *c.get<SetTransferSortUseCase>(),      *c.get<GetCurrencyUseCase>(),
            AccountChipsUseCases::fromContainer(), std::move(exporting)};
}

TransferListScreen::TransferListScreen(TransferListUseCases useCases, SectionPageRequest request,
                                       QWidget* parent)
    : UseCaseListScreen(std::move(useCases), std::move(request), parent) {
    setObjectName(QStringLiteral("transferListScreen"));
    // Read before start, because the chrome copies the currency into its amount formatter and the
    // rows format with it; until this line it is the rial default.
    currency_ = useCases_.getCurrency();
    start();
}

FundListChrome TransferListScreen::chrome() const {
    FundListChrome shape;
    shape.title = ltx::transfersTitle;
    shape.access = claim().permissions.transfers;
    shape.totalLabels = {list_texts::total};
    // A local copy, so the formatter holds the currency itself and no pointer to the screen.
    const Currency money = currency_;
    shape.amountText = [money](qint64 rials) { return formatMoney(money, rials); };
    shape.columns = transferTableColumns();
    // The accounts' logos, as the search dialog's chips show them.
    shape.pictures = {.images = useCases_.accountChips.images, .banks = useCases_.accountChips.banks};
    return shape;
}

ListRowContent TransferListScreen::rowContent(const TransferListItem& row, bool wide) const {
    return transferRowContent(row, wide, currency_);
}

QWidget* TransferListScreen::floatingButton() {
    // The button's callback holds a guarded pointer, so a press after the screen is gone does
    // nothing.
    QPointer<QWidget> self(this);
    auto* button = new AddButton([self] {
        if (auto* screen = static_cast<TransferListScreen*>(self.data()))
            runGuarded(screen, screen->addTransfer(), QStringLiteral("add transfer"));
    });
    button->setObjectName(QStringLiteral("transferAddButton"));
    return button;
}

QCoro::Task<void> TransferListScreen::exportList(ExportType type) {
    const ListExportServices& services = useCases_.exporting;
    return exportRows(type, exportCall(services, &ListExporters::transfers), services, filter_, currency_);
}

QCoro::Task<std::optional<TransferFilter>> TransferListScreen::searchDialog() {
    return openTransferSearch(this, useCases_.getCurrency, useCases_.accountChips, claim().fundId, filter_);
}

// A new transfer may lie outside the filter in force, so the match is worked out here and passed
// on with the sort direction.
void TransferListScreen::placeNewTransfer(const TransferListItem& row) {
    placeCreatedRow(row, transferMatchesFilter(row, filter_), sortChoice().direction);
}

void TransferListScreen::placeChangedTransfer(int index, const TransferListItem& row) {
    placeEditedRow(index, row, transferMatchesFilter(row, filter_), sortChoice().direction);
}

QCoro::Task<void> TransferListScreen::showRowMenu(int index) {
    // An index outside the loaded rows, negative ones included, opens no menu.
    if (index < 0 || index >= rows().size())
        co_return;
    // A copy, because a reference into the rows might not survive a reload while the menu is open.
    const TransferListItem row = rows().at(index);
    auto choosing = chooseRowEntry<RowMenuEntry>(row.id, formatMoney(currency_, row.amount),
                                                 standardRowMenuItems(access(), true));
    const std::optional<RowMenuChoice<RowMenuEntry>> chosen = co_await std::move(choosing);
    if (!chosen)
        co_return;
    // The position comes from the choice, not from the parameter, which dates from before the menu
    // was shown.
    const int at = chosen->index;
    // Every entry other than remove leads to the form, which itself opens read-only if the row may
    // not be edited.
    if (chosen->entry == RowMenuEntry::remove) {
        auto deleting = deleteTransferAt(at);
        co_await std::move(deleting);
    } else {
        auto opening = openTransferAt(at);
        co_await std::move(opening);
    }
}

QCoro::Task<void> TransferListScreen::deleteTransferAt(int index) {
    // Checked again here, since this is also called directly and an index can be out of date by
    // the time it arrives.
    if (index < 0 || index >= rows().size())
        co_return;
    const TransferDeleteTexts texts = transferDeleteTexts();
    auto removing = deleteRowThrough(index, texts.title, texts.message, useCases_.deleteTransfer);
    co_await std::move(removing);
}

QCoro::Task<void> TransferListScreen::openTransferAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const TransferListItem row = rows().at(index);
    // The last value is the read-only flag: the form opens for viewing when the access does not
    // allow the row to be edited.
    auto opening =
        openTransferForm(this, TransferFormRequest{fundId(), row.id, !rowEditable(access(), true)});
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<TransferListItem> saved = co_await std::move(guardedOpening);
    // No row comes back when the form closes without a save, and the list is then left as it is.
    if (!saved)
        co_return;
    // The row is found again by its id: one opened at index 3 sits at 4 if another was inserted
    // above it in the meantime.
    placeChangedTransfer(indexOfRow(row.id), *saved);
}

QCoro::Task<void> TransferListScreen::addTransfer() {
    // No id makes it a new transfer, and the form is never read-only.
    auto opening = openTransferForm(this, TransferFormRequest{fundId(), std::nullopt, false});
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<TransferListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    placeNewTransfer(*saved);
}

} // namespace pelvora
