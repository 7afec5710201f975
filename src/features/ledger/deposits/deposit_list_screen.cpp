/*
 * Shows a fund's deposits and withdrawals and lets the user filter, search, export, open, add and
 * delete them. filter_ is the shared state: the preset member and the chips change it, while the
 * headings, the search dialog, the export and the placing of saved rows read it. Row actions are
 * coroutines that wait for a menu, dialog or form, and the list may change meanwhile, so after a
 * wait they work with a fresh index. A row saved in the form goes through placeNewDeposit or
 * placeChangedDeposit, which fit it into the list.
 */
#include "features/ledger/deposits/deposit_list_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/money.h"
#include "features/ledger/ledger_routes.h"
#include "features/ledger/ledger_texts.h"
#include "features/lists/list_export_entry.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/lists/chrome/fab_group.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/style/theme.h"

namespace pelvora {

namespace {

namespace ltx = ledger_texts;

// The member a section opened for one member is narrowed to.
std::optional<DepositMemberFilter> presetDepositMember(const SectionPageRequest& request) {
    if (!request.narrowedTo.member)
        return std::nullopt;
    // The second value, the group's leader, stays empty: the list opens on this member alone, not
    // on the group they lead.
    return DepositMemberFilter{memberBriefOf(*request.narrowedTo.member), std::nullopt};
}

} // namespace

DepositListUseCases DepositListUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    // Exporters are optional. Without them the column use cases are not looked up, and the empty
    // ListExportServices means that export is not available.
    std::shared_ptr<ListExporters> exporters = c.tryGet<ListExporters>();
    ListExportServices exportServices =
        exporters ? listExportServices(exporters, *c.get<GetDepositColumnsUseCase>(),
                                       *c.get<SetDepositColumnsUseCase>())
                  : ListExportServices{};
    // The values are matched by position, so their order must follow the fields of
    // DepositListUseCases.
    return {*c.get<FetchDepositPageUseCase>(),
            *c.get<GetDepositStatisticsUseCase>(),
            *c.get<DeleteDepositUseCase>(),
            *c.get<GetDepositSortUseCase>(),
            *c.get<SetDepositSortUseCase>(),
            *c.get<GetCurrencyUseCase>(),
            AccountChipsUseCases::fromContainer(),
            MemberPickerUseCases::fromContainer(),
            exportServices};
}

DepositListScreen::DepositListScreen(DepositListUseCases useCases, SectionPageRequest request,
                                     QWidget* parent)
    : UseCaseListScreen(std::move(useCases), std::move(request), parent) {
    setObjectName(QStringLiteral("depositListScreen"));
    // The parameter has been moved into the base by now, so the request is read back through the
    // accessor; this-> is needed because the parameter hides the method's name.
    filter_.member = presetDepositMember(this->request());
    currency_ = useCases_.getCurrency();
    // Comes last so that the preset member and the currency are in place before the list starts.
    start();
}

FundListChrome DepositListScreen::chrome() const {
    FundListChrome shape;
    shape.title = ltx::depositsTitle;
    shape.access = claim().permissions.deposits;
    // The chip callbacks may outlive this call and even the screen, so they hold a QPointer and do
    // nothing once it is null. The const_cast is needed because chrome() is const while toggleKind
    // changes the filter.
    QPointer<FundListScreenBase> self(const_cast<DepositListScreen*>(this));
    const auto toggler = [self](bool withdrawals) {
        return [self, withdrawals](bool on) {
            if (self)
                static_cast<DepositListScreen*>(self.data())->toggleKind(withdrawals, on);
        };
    };
    shape.chips = {FilterChipSetup{ltx::depositsChip, filter_.includeDeposits, toggler(false)},
                   FilterChipSetup{ltx::withdrawalsChip, filter_.includeWithdrawals, toggler(true)}};
    shape.totalLabels = {list_texts::total};
    // Copied so that the amount callback does not depend on the screen still existing.
    const Currency money = currency_;
    shape.amountText = [money](qint64 rials) { return formatMoney(money, rials); };
    shape.columns = depositTableColumns(kinds());
    // The accounts' logos, as the search dialog's chips show them.
    shape.pictures = {.images = useCases_.accountChips.images, .banks = useCases_.accountChips.banks};
    return shape;
}

ListRowContent DepositListScreen::rowContent(const DepositListItem& row, bool wide) const {
    return depositRowContent(row, wide, {currency_, access()});
}

QWidget* DepositListScreen::floatingButton() {
    QPointer<QWidget> self(this);
    const auto adder = [self](bool withdrawal) {
        return [self, withdrawal] {
            // The button's callback runs later, so the screen is checked again before the
            // coroutine is started on it.
            if (auto* screen = static_cast<DepositListScreen*>(self.data()))
                runGuarded(screen, screen->addEntry(withdrawal), QStringLiteral("add deposit"));
        };
    };
    auto* group = new FabGroup(
        {ltx::registerDeposit, theme::colors::depositAmount, Icon::add, adder(false)},
        {ltx::registerWithdrawal, theme::colors::withdrawalAmount, Icon::removeCircle, adder(true)});
    group->setObjectName(QStringLiteral("depositFabGroup"));
    return group;
}

// A nullopt leaves that flag as it is. Switching the withdrawals chip off with both on, for
// example, passes (nullopt, false) and leaves deposits alone in the list.
void DepositListScreen::toggleKind(bool withdrawals, bool on) {
    setFilter(withdrawals ? copyDepositFilter(filter_, std::nullopt, on) : copyDepositFilter(filter_, on),
              ListEvent::chipToggled);
}

QCoro::Task<void> DepositListScreen::exportList(ExportType type) {
    const ListExportServices& services = useCases_.exporting;
    return exportRows(type, exportCall(services, &ListExporters::deposits), services, filter_, currency_);
}

QCoro::Task<std::optional<DepositFilter>> DepositListScreen::searchDialog() {
    return openDepositSearch(this, {useCases_.getCurrency, useCases_.accountChips, useCases_.members},
                             claim(), filter_);
}

void DepositListScreen::placeNewDeposit(const DepositListItem& row) {
    // An entry for several members comes back as one row without a member, which cannot stand for
    // the entries it created, so the whole list is loaded again.
    if (!row.member) {
        renew(ListEvent::fullReload);
        return;
    }
    placeCreatedRow(row, depositMatchesFilter(row, filter_, true), sortChoice().direction);
}

void DepositListScreen::placeChangedDeposit(int index, const DepositListItem& row) {
    placeEditedRow(index, row, depositMatchesFilter(row, filter_, false), sortChoice().direction);
}

QCoro::Task<void> DepositListScreen::showRowMenu(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    // A copy, not a reference: the list may change while the menu is open.
    const DepositListItem row = rows().at(index);
    auto choosing = chooseRowEntry<RowMenuEntry>(row.id, formatMoney(currency_, row.amount),
                                                 standardRowMenuItems(access(), depositRowAllows(row)));
    const std::optional<RowMenuChoice<RowMenuEntry>> chosen = co_await std::move(choosing);
    if (!chosen)
        co_return;
    // The row's index as the menu returned it, used instead of the parameter, which dates from
    // before the wait.
    const int at = chosen->index;
    if (chosen->entry == RowMenuEntry::remove) {
        auto deleting = deleteDepositAt(at);
        co_await std::move(deleting);
    } else {
        auto opening = openDepositAt(at);
        co_await std::move(opening);
    }
}

QCoro::Task<void> DepositListScreen::deleteDepositAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    // The texts are taken by the row's sign before the deletion starts, while the index is known
    // to be in range.
    const DepositDeleteTexts texts = depositDeleteTexts(rows().at(index));
    auto removing = deleteRowThrough(index, texts.title, texts.message, useCases_.deleteDeposit);
    co_await std::move(removing);
}

QCoro::Task<void> DepositListScreen::openDepositAt(int index) {
    if (index < 0 || index >= rows().size())
        co_return;
    const DepositListItem row = rows().at(index);
    // The last value makes the form read-only unless both the access level and depositRowAllows
    // permit editing, so a withdrawn member's entry can be viewed but not changed.
    DepositFormRequest form{fundId(), row.amount < 0, row.id, !rowEditable(access(), depositRowAllows(row))};
    auto opening = openDepositForm(this, form);
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<DepositListItem> saved = co_await std::move(guardedOpening);
    if (!saved)
        co_return;
    // The row is found again by id, because its place may have changed while the form was open. If
    // it was at 4 and a row was placed above it, the edit belongs at 5.
    placeChangedDeposit(indexOfRow(row.id), *saved);
}

QCoro::Task<void> DepositListScreen::addEntry(bool withdrawal) {
    // No deposit id, so the form opens for a new entry, and it is not read-only.
    auto opening = openDepositForm(this, DepositFormRequest{fundId(), withdrawal, std::nullopt, false});
    auto guardedOpening = guardedRoute(this, std::move(opening));
    const std::optional<DepositListItem> saved = co_await std::move(guardedOpening);
    // Nothing was saved, so the list stays as it is.
    if (!saved)
        co_return;
    placeNewDeposit(*saved);
}

} // namespace pelvora
