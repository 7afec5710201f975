#pragma once

#include "core/session/session_store.h"
#include "features/lists/list_action_dialog.h"
#include "features/lists/list_export_job.h"
#include "features/lists/list_rules.h"
#include "features/lists/section_page_state.h"
#include "model/funds/fund_id.h"
#include "model/lists/list_placement.h"
#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/dialogs/menu_dialog.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"
#include "ui_kit/lists/chrome/list_app_bar.h"
#include "ui_kit/lists/chrome/list_statistics_bar.h"
#include "ui_kit/lists/chrome/list_table_header.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/fetch_all_pages.h"
#include "ui_kit/lists/list_screen_frame.h"
#include "ui_kit/lists/paged_list.h"
#include "ui_kit/lists/paged_list_model.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/navigation/guarded.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace pelvora {

// The base of every list section of a fund (members, deposits, income and expense, transfers, loans,
// installments, loan turns, requests, notifications): the app bar with search, sort and export, the chip
// bar, the paged list (the kit's ListScreenFrame, PagedList and rows), the statistics bar with its state,
// the identities of the list and the statistics (one table, renewalFor), the row actions by access level,
// the danger dialog with the row's animated removal, the local placement of created and changed rows, the
// wide table from 848 with its column header, and the section-page contract of the fund home shell
// (section_page_state.h).
//
// clang-format off
// Writing a list: the simplest one, features/ledger/transfers/transfer_list_screen.{h,cpp}, is the pattern.
//
// 1. The rows, pure and tested with tables (transfer_list_rows.h, tested in
//    tests/features/ledger/tst_transfer_bodies.cpp; the others in tst_<list>_list_rows.cpp):
//
//      struct TransferListTraits {
//          using Item = TransferListItem;                  // the row
//          using Cursor = TransferCursor;                  // its page cursor
//          static DateOrderKey sortKey(const Item&);       // the order of placement (list_placement.h)
//          static qint64 rowId(const Item&);               // the row's identity and the tie-break
//          static QList<qint64> totals(const Item&);       // what the row adds to each statistics total
//      };
//
//    with the row builders transferRowContent(row, wide, currency) and transferPlaceholderRow(wide). A list
//    ordered by several keys gives one order struct per key (the members: deposit, loan balance).
//
// 2. The screen derives from UseCaseListScreen<Traits> (use_case_list_screen.h), which writes the sort, the
//    statistics, the pages and the search from its struct of use cases over one filter; a list whose loads
//    differ derives from FundListScreen<Traits> and writes them itself (members/lists/member_list_base.h).
//    A list with sort choices names its descriptor (model/lists/list_descriptors.h), and SortedListScreen
//    (sorted_list_screen.h) gives it the sort menu, sort() and firstCursor() from the descriptor's choices.
//    Its constructor sets its own members, then calls start(). The hooks:
//
//      chrome()                       title, access level (claim().permissions.<section>), chips,
//                                     statistics labels and amountText, table columns
//      sortMenu(), sortEntryTapped()  the sort menu and a tap on it              (SortedListScreen)
//      firstCursor()                  the cursor of the current sort             (SortedListScreen)
//      loadPage(cursor)               the page use case with the filter          (UseCaseListScreen)
//      cachedPageReader()             a stale page of a failure, for a call caching another page type
//      loadStatistics()               the statistics as ListStatistics           (UseCaseListScreen)
//      cachedStatistics(e)            the statistics a failure carries           (UseCaseListScreen)
//      isFilterEmpty()                whether the search button is highlighted
//      rowContent(row, wide)          the pure row builder; the base sets hasActions from the access level
//      placeholderRow(wide)           the faded skeleton row of the first load
//      showRowMenu(index)             standardRowMenuItems() (list_rules.h) through chooseRowEntry(), which
//                                     finds the row again by id
//      floatingButton()               the add button or FabGroup, shown with readWrite only
//      searchDialog()                 the typed search dialog (UseCaseListScreen; in the base: openSearch())
//      exportList(type)               exportRows(type, exportCall(...), ...)     (list_export_job.h)
//      rowTapped(index)               a tap outside the actions button           (optional)
//      detailsButtonTapped(index)     the text button under the open details     (optional)
//      modelCreated(model)            each renewal's new model                   (optional)
//
// 3. Every action is a member coroutine started with runGuarded(this, action(), label); after each await it
//    goes on only through guarded() or guardedRoute().
//
// 4. After a form returns, one way to place the row, with the statistics following:
//      placeCreatedRow(row, matches, direction)         inserted in the order when it matches the filter
//      placeEditedRow(index, row, matches, direction)   replaced, moved or removed with its animation
//    A list with an order of its own (loans, loan turns, members) hands its pure placement rule instead of
//    `matches, direction`. A delete: deleteRowThrough(index, title, message, deleteUseCase), or deleteRow()
//    with a ListActionDialogSetup of its own (list_action_dialog.h). A new filter: setFilter(filter, event)
//    (UseCaseListScreen) or setFilterChanged(event); a full reload: renew(ListEvent::fullReload).
//
// 5. The shell: buildDefaultSectionPage() (features/funds/shell/section_page.cpp) builds the screen with
//    <List>UseCases::fromContainer() and the SectionPageRequest. backAction() answers SectionBack::leave
//    unless the list overrides it; refresh() is a full reload; setClaim() rebuilds the chrome (title, chips
//    and row actions follow the new rights); setDrawerFlag() shows or hides the drawer button and keeps the
//    rows.
// clang-format on

// What a list shows around its rows; chrome() is asked again at every rebuild of the chrome.
struct FundListChrome {
    QString title;
    AccessLevel access = AccessLevel::none; // the level of the list's own section
    bool exportable = true;
    QList<FilterChipSetup> chips; // none: no chip bar
    // The statistics bar: one label per total ("" for a cell that stays empty, such as the name column's),
    // formatted by amountText; no bar at all without statistics.
    bool hasStatistics = true;
    QStringList totalLabels;
    std::function<QString(qint64)> amountText;
    int statisticsInset = 0; // at the start, in the wide layout (the leading view's room)
    // The column header of the wide layout.
    QList<TableHeaderColumn> columns;
    int trailingIconCount = 1;
    int columnsStartExtra = 0;
    // The rows' actions button and long press at every access level, `none` included (a list whose menu
    // always holds an entry for the member's own rows).
    bool rowActionsAtEveryLevel = false;
    // A list whose rights differ per row (requests): the row builder sets hasActions itself, and every row
    // that has them opens the row menu whatever the section's level.
    bool rowActionsByRow = false;
    // The add button is shown at every access level (every member may file a request).
    bool addButtonForEveryone = false;
    // Where the rows' pictures and bank logos come from (the list's use cases); none: no picture loads.
    PictureSources pictures;
};

class FundListScreenBase : public QWidget, public SectionPageState {
    Q_OBJECT
public:
    ~FundListScreenBase() override;

    const SectionPageRequest& request() const { return request_; }
    const TokenFundClaim& claim() const { return request_.claim; }
    FundId fundId() const { return FundId(request_.claim.fundId); }
    AccessLevel access() const { return chrome_.access; }
    bool isWide() const;
    ListScreenFrame* frame() const { return frame_; }
    ListAppBar* appBar() const { return appBar_; }
    FilterChipBar* chipBar() const { return chipBar_; }
    ListStatisticsBar* statisticsBar() const { return statisticsBar_; }
    ListStatisticsHeaderState* statistics() const { return statistics_; }
    PagedList* list() const;
    // How often each identity was renewed (the list's and the header's keys), for tests.
    int listKey() const { return listKey_; }
    int statisticsKey() const { return statisticsKey_; }

    // The section-page contract.
    SectionBack backAction() override { return SectionBack::leave; }
    void refresh(std::optional<bool> changed) override;
    void setClaim(const TokenFundClaim& claim) override;
    void setDrawerFlag(bool drawerFlag) override;

    // Renews the identities that the event renews (renewalFor); `listBuilt`: the list has just been built
    // over the current filter (its first page is on its way) and is not renewed again.
    void renew(ListEvent event, bool listBuilt = false);
    // Adds a change to the statistics (nothing while they load or show "---").
    void applyStatistics(const StatisticsDelta& delta);

protected:
    FundListScreenBase(SectionPageRequest request, QWidget* parent);

    // Reads the sort and builds the chrome and the list; the statistics and the first page load at once. The
    // derived constructor calls it last.
    void start();
    // Builds the chrome again from chrome() (the rights changed); the statistics stay.
    void rebuildChrome();
    // The filter was replaced (search, chip): the search highlight follows, and the identities renew
    // (`listBuilt` as renew's).
    void setFilterChanged(ListEvent event, bool listBuilt = false);

    virtual FundListChrome chrome() const = 0;
    // The sort menu's entries (each value the entry's position) and the current one; none for a list with
    // one order. A tap on another entry comes to sortEntryTapped.
    struct SortMenu {
        QList<SortMenuItem> entries;
        int current = 0;
    };
    virtual SortMenu sortMenu() const { return {}; }
    virtual QCoro::Task<void> sortEntryTapped(int position);
    // Marks the entry at `position` as the current one.
    void showSortEntry(int position);
    virtual QCoro::Task<ListStatistics> loadStatistics() = 0;
    virtual std::optional<ListStatistics> cachedStatistics(const ApiException& e) const = 0;
    virtual bool isFilterEmpty() const = 0;
    // The search dialog and the export; by default the page saying they are not available yet.
    virtual QCoro::Task<void> openSearch();
    virtual QCoro::Task<void> exportList(ExportType type);
    // What every export hands over: the fund's name, the member's rights, the currency and the list's
    // column use cases.
    ListExportJob exportJob(ExportType type, const ListExportServices& services, Currency currency) const;
    // The count the statistics show, the expected total of an export's loading (none without figures).
    std::optional<int> shownRowCount() const;
    // The list of the layout: the typed template builds it, and the model of each renewal.
    virtual PagedList* makeList(bool wide) = 0;
    virtual PagedListRenewal renewModel(bool wide) = 0;

private:
    void startStatisticsLoad();

    SectionPageRequest request_;
    FundListChrome chrome_;
    int listKey_ = 0;
    int statisticsKey_ = 0;
    QPointer<ListScreenFrame> frame_;
    ListAppBar* appBar_ = nullptr;
    FilterChipBar* chipBar_ = nullptr;
    ListStatisticsBar* statisticsBar_ = nullptr;
    ListStatisticsHeaderState* statistics_ = nullptr;
    class QVBoxLayout* column_ = nullptr;
};

// What a row menu answered: the chosen entry and the index of its row now.
template <class Entry> struct RowMenuChoice {
    Entry entry;
    int index = -1;
};

// The typed half: the model of Traits::Item rows under Traits::Cursor, the row actions and the placement.
template <class Traits> class FundListScreen : public FundListScreenBase {
public:
    using Item = typename Traits::Item;
    using Cursor = typename Traits::Cursor;
    using Page = ListPage<Item, Cursor>;
    using Model = PagedListModel<Item, Cursor>;

    // The model of the list shown now (none before start()).
    Model* model() const {
        PagedList* shown = list();
        return shown ? static_cast<Model*>(shown->model()) : nullptr;
    }
    const QList<Item>& rows() const {
        static const QList<Item> none;
        Model* m = model();
        return m ? m->items() : none;
    }
    bool allPagesLoaded() const {
        Model* m = model();
        return m && !m->loading() && !m->hasNextCursor();
    }

    // The index of the row with the id among the loaded rows, else -1.
    int indexOfRow(qint64 id) const {
        const QList<Item>& all = rows();
        for (int i = 0; i < all.size(); ++i)
            if (Traits::rowId(all[i]) == id)
                return i;
        return -1;
    }

    // The row in place, or moved; a removal is animated.
    void replaceRow(int index, Item row) {
        if (Model* m = model(); m && index >= 0 && index < m->itemCount())
            m->replaceAt(index, std::move(row));
    }
    void insertRow(int index, Item row) {
        if (Model* m = model(); m && index >= 0 && index <= m->itemCount())
            m->insertAt(index, std::move(row));
    }
    void removeRow(int index) {
        if (Model* m = model(); m && index >= 0 && index < m->itemCount())
            m->removeAt(index);
    }
    // A row a form created, placed in the list's order (`direction`) when it matches the filter, with the
    // statistics following (placeNewRow).
    void placeCreatedRow(const Item& row, bool matches, SortDirection direction) {
        placeCreatedRow(row, [&](const QList<Item>& loaded, bool complete) {
            return placeNewRow<Traits>(loaded, complete, row, matches, direction);
        });
    }
    // The same under a list's own placement rule: rule(rows, allPagesLoaded) → NewRowOutcome.
    template <class Rule> void placeCreatedRow(const Item& row, Rule rule) {
        applyNewRow(row, rule(rows(), allPagesLoaded()));
    }
    // The row at `index` changed into `row`: replaced, moved or removed (placeChangedRow); nothing for an
    // index out of range.
    void placeEditedRow(int index, const Item& row, bool matches, SortDirection direction) {
        placeEditedRow(index, row, [&](const QList<Item>& loaded, bool complete, int at) {
            return placeChangedRow<Traits>(loaded, complete, at, loaded.at(at), row, matches, direction);
        });
    }
    // The same under a list's own placement rule: rule(rows, allPagesLoaded, index) → ChangedRowOutcome.
    template <class Rule> void placeEditedRow(int index, const Item& row, Rule rule) {
        if (index < 0 || index >= rows().size())
            return;
        applyChangedRow(row, rule(rows(), allPagesLoaded(), index));
    }

protected:
    using FundListScreenBase::FundListScreenBase;

    // The loader of every row of the list shown now, for an export: the remaining pages behind the progress
    // dialog, with the statistics' count as the expected total.
    AllRowsLoader<Item> allRowsLoader() {
        QPointer<PagedList> shown(list());
        const std::optional<int> total = shownRowCount();
        return [shown, total] { return loadAllRows(shown, total); };
    }
    // The export action through `call` (list_export_job.h), with the list's filter; the not-available page
    // when no exporter is registered.
    template <class Filter>
    QCoro::Task<void> exportRows(ExportType type, ListExportCall<Item, Filter> call,
                                 const ListExportServices& services, Filter filter, Currency currency) {
        if (!call)
            return FundListScreenBase::exportList(type);
        return call(this, exportJob(type, services, currency), std::move(filter), allRowsLoader());
    }

    virtual Cursor firstCursor() const = 0;
    // The page loader (a member coroutine: it touches the screen after its await only through a QPointer).
    virtual QCoro::Task<Page> loadPage(Cursor cursor) = 0;
    // The reader of a stale page in a failure (a list whose call caches a type derived from Page says so).
    virtual typename Model::CachedPageReader cachedPageReader() const {
        return Model::template cachedPageOf<Page>();
    }
    virtual ListRowContent rowContent(const Item& row, bool wide) const = 0;
    virtual ListRowContent placeholderRow(bool wide) const = 0;
    // The add button or FabGroup, shown with readWrite only; none by default.
    virtual QWidget* floatingButton() { return nullptr; }
    // The row menu of the row at index (runs only when the access level gives rows actions).
    virtual QCoro::Task<void> showRowMenu(int index) = 0;
    // A tap on the row at index outside its actions button (after its details opened or closed); by default
    // nothing more. A list whose tap opens a view of the row overrides it.
    virtual void rowTapped(int index) { (void)index; }
    // The text button under the open details of the row at index (ListRowContent::detailsButton).
    virtual void detailsButtonTapped(int index) { (void)index; }
    // The model of a list just built (each renewal builds one): a list whose rows notify their changes
    // connects them here.
    virtual void modelCreated(Model* model) { (void)model; }

    // The menu of the row with the id (its title and entries), then the chosen entry with the row's index
    // found again by id (pages may have come while the menu was open); none when dismissed, when the screen
    // went, or when the row left.
    template <class Entry>
    QCoro::Task<std::optional<RowMenuChoice<Entry>>> chooseRowEntry(qint64 rowId, QString title,
                                                                    QList<TypedMenuEntry<Entry>> entries) {
        auto choosing = chooseFromMenu<Entry>(this, std::move(title), std::move(entries));
        auto guardedChoosing = guardedRoute(this, std::move(choosing));
        const std::optional<Entry> chosen = co_await std::move(guardedChoosing);
        if (!chosen)
            co_return std::nullopt;
        const int at = indexOfRow(rowId);
        if (at < 0)
            co_return std::nullopt;
        co_return RowMenuChoice<Entry>{*chosen, at};
    }

    // The danger dialog of a delete, then the row's animated removal and its totals leaving the statistics.
    // Answers whether the row was removed.
    QCoro::Task<bool> deleteRow(int index, ListActionDialogSetup dialog) {
        if (index < 0 || index >= rows().size())
            co_return false;
        const Item row = rows().at(index);
        auto asking = confirmListAction(this, std::move(dialog));
        auto guardedAsking = guarded(this, std::move(asking));
        std::optional<bool> confirmed = co_await std::move(guardedAsking);
        if (!confirmed || !*confirmed)
            co_return false;
        removeLeftRow(row);
        co_return true;
    }
    // The common delete: the danger dialog with the title, the message and "حذف", whose button awaits
    // `call(fund, id)` (a delete use case, copied) for the row at index; then as deleteRow.
    template <class DeleteCall>
    QCoro::Task<bool> deleteRowThrough(int index, QString title, QString message, DeleteCall call) {
        if (index < 0 || index >= rows().size())
            co_return false;
        ListActionDialogSetup dialog;
        dialog.title = std::move(title);
        dialog.message = std::move(message);
        dialog.confirmLabel = kit_texts::remove;
        dialog.action = [call, fund = fundId(), id = Traits::rowId(rows().at(index))] {
            return call(fund, id);
        };
        auto removing = deleteRow(index, std::move(dialog));
        co_return co_await std::move(removing);
    }
    // Removes the row (found again by id: pages may have come while a dialog was open) with its animation,
    // and takes its totals out of the statistics.
    void removeLeftRow(const Item& row) {
        const int at = indexOfRow(Traits::rowId(row));
        if (at >= 0)
            removeRow(at);
        applyStatistics(removedRowDelta<Traits>(row));
    }

private:
    void applyNewRow(Item row, const NewRowOutcome& outcome) {
        if (outcome.insertAt)
            insertRow(*outcome.insertAt, std::move(row));
        applyStatistics(outcome.statistics);
    }
    void applyChangedRow(Item row, const ChangedRowOutcome& outcome) {
        const RowPlacement& p = outcome.placement;
        switch (p.kind) {
        case RowPlacement::Kind::replace:
            replaceRow(p.index, std::move(row));
            break;
        case RowPlacement::Kind::move:
            removeRow(p.index);
            insertRow(*p.insertAt, std::move(row));
            break;
        case RowPlacement::Kind::remove:
            removeRow(p.index);
            break;
        }
        applyStatistics(outcome.statistics);
    }

    static QCoro::Task<std::optional<QList<Item>>> loadAllRows(QPointer<PagedList> list,
                                                               std::optional<int> total) {
        if (!list)
            co_return std::nullopt;
        auto fetching = fetchAllPagesWithProgress<Item, Cursor>(list.data(), total);
        co_return co_await std::move(fetching);
    }

    PagedList* makeList(bool wide) final {
        const FundListChrome shape = chrome();
        PagedListOptions options;
        QPointer<FundListScreenBase> self(this);
        options.onReload = [self](bool fresh) {
            if (self)
                self->renew(fresh ? ListEvent::retriedFresh : ListEvent::retriedInPlace);
        };
        options.placeholderRow = placeholderRow(wide);
        // The header is shown in the wide layout only; the list switches it with the layout.
        if (!shape.columns.isEmpty())
            options.tableHeader =
                new ListTableHeader(shape.columns, shape.trailingIconCount, shape.columnsStartExtra);
        if (shape.addButtonForEveryone || addButtonsShown(shape.access))
            options.floatingButton = floatingButton();
        const bool actions = rowActions(shape);
        auto* paged = new PagedList(makeModel(shape), std::move(options));
        setAccessibleTexts(paged->listView(), shape.title); // the rows read under the list's title
        paged->rowDelegate()->setPictureSources(shape.pictures);
        QObject::connect(paged->rowDelegate(), &ExpandableListRow::actionsRequested, this,
                         [this, actions](int row) {
                             if (actions)
                                 runGuarded(this, showRowMenu(row), QStringLiteral("list row menu"));
                         });
        QObject::connect(paged->rowDelegate(), &ExpandableListRow::expansionChanged, this,
                         [this](int row, bool) { rowTapped(row); });
        QObject::connect(paged->rowDelegate(), &ExpandableListRow::detailsButtonClicked, this,
                         [this](int row) { detailsButtonTapped(row); });
        return paged;
    }
    PagedListRenewal renewModel(bool wide) final { return {makeModel(chrome()), placeholderRow(wide)}; }
    static bool rowActions(const FundListChrome& shape) {
        return shape.rowActionsByRow || shape.rowActionsAtEveryLevel || rowActionsShown(shape.access);
    }
    Model* makeModel(const FundListChrome& shape) {
        const bool byRow = shape.rowActionsByRow;
        const bool actions = rowActions(shape);
        // The model lives inside the screen: it never calls the loader once the screen is gone.
        auto loader = [this](Cursor cursor) { return loadPage(std::move(cursor)); };
        auto builder = [this, actions, byRow](const Item& row, bool rowsWide) {
            ListRowContent content = rowContent(row, rowsWide);
            if (!byRow)
                content.hasActions = actions; // the access level decides; the placeholder has none
            return content;
        };
        auto* model = new Model(firstCursor(), loader, builder, cachedPageReader());
        model->setRowId([](const Item& row) { return Traits::rowId(row); });
        modelCreated(model);
        return model;
    }
};

} // namespace pelvora
