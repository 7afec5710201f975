/*
 * Holds what the fund lists share: the app bar, the optional chip and statistics bars, the frame
 * around the rows, and the reloading of rows and figures. A subclass describes itself through
 * chrome and calls start once it is ready; rebuildChrome then assembles the frame, and does so
 * again when the claim changes. The statistics state belongs to the screen and not to the frame,
 * so its figures carry over to a new bar. Changes to the rows reach it as deltas, while list
 * events go through renew, which decides what is loaded again.
 */
#include "features/lists/fund_list_screen.h"

#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/lists/list_texts.h"

#include <QVBoxLayout>

namespace pelvora {

FundListScreenBase::FundListScreenBase(SectionPageRequest request, QWidget* parent)
    : QWidget(parent), request_(std::move(request)), column_(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("fundListScreen"));
    setAutoFillBackground(true);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
}

// Left to the QWidget destructor, the children would go only after this class's members were
// destroyed, though the frame's callbacks use them.
FundListScreenBase::~FundListScreenBase() {
    // The frame and its list go first, while the screen is whole.
    delete frame_.data();
}

// Reads as narrow while there is no frame.
bool FundListScreenBase::isWide() const {
    return frame_ ? frame_->isWide() : false;
}

PagedList* FundListScreenBase::list() const {
    return frame_ ? frame_->list() : nullptr;
}

// Kept out of the constructor because chrome is virtual: a call from there would not reach the
// subclass.
void FundListScreenBase::start() {
    chrome_ = chrome();
    statistics_ = new ListStatisticsHeaderState(chrome_.totalLabels, chrome_.amountText, this);
    // Figures may change while no bar is shown; rebuildChrome applies them when it makes one.
    connect(statistics_, &ListStatisticsHeaderState::changed, this, [this] {
        if (statisticsBar_)
            statistics_->apply(statisticsBar_);
    });
    rebuildChrome();
    startStatisticsLoad();
}

void FundListScreenBase::rebuildChrome() {
    chrome_ = chrome();
    if (frame_) {
        // Hidden at once because deleteLater waits for the event loop, and until then the old
        // frame would show beside the new one. The delay matters as this may run beneath a call
        // from that very frame.
        frame_->hide();
        frame_->deleteLater();
    }
    ListAppBarSetup bar;
    bar.fund = request_.fund;
    bar.title = chrome_.title;
    bar.showDrawerButton = request_.drawerFlag;
    bar.drawerButtonSwitchable = true;
    const SortMenu sort = sortMenu();
    bar.sortItems = sort.entries;
    bar.currentSort = sort.current;
    bar.filterIsEmpty = isFilterEmpty();
    // The bar's callbacks check this guarded pointer, so one that fires after the screen is gone
    // does nothing.
    QPointer<FundListScreenBase> self(this);
    bar.onSort = [self](int position) {
        if (self)
            runGuarded(self, self->sortEntryTapped(position), QStringLiteral("list sort"));
    };
    bar.onSearch = [self] {
        if (self)
            runGuarded(self, self->openSearch(), QStringLiteral("list search"));
    };
    if (chrome_.exportable)
        bar.onExport = [self](ExportType type) {
            if (self)
                runGuarded(self, self->exportList(type), QStringLiteral("list export"));
        };
    appBar_ = new ListAppBar(bar);
    appBar_->setObjectName(QStringLiteral("listAppBar"));
    chipBar_ = chrome_.chips.isEmpty() ? nullptr : new FilterChipBar(chrome_.chips);
    statisticsBar_ = chrome_.hasStatistics ? new ListStatisticsBar : nullptr;
    if (statisticsBar_) {
        statisticsBar_->setStartExtra(chrome_.statisticsInset);
        // Gives the new bar the figures already held, without a new load.
        statistics_->apply(statisticsBar_);
    }

    ListScreenFrame::Parts parts;
    parts.appBar = appBar_;
    parts.chipBar = chipBar_;
    parts.statisticsBar = statisticsBar_;
    // These callbacks can hold the bare pointer, as the frame is a child of this screen and does
    // not outlive it.
    parts.makeList = [this](bool wide) { return makeList(wide); };
    parts.renewModel = [this](bool wide) { return renewModel(wide); };
    parts.reloadStatistics = [this] { startStatisticsLoad(); };
    frame_ = new ListScreenFrame(std::move(parts), this);
    column_->addWidget(frame_);
}

void FundListScreenBase::startStatisticsLoad() {
    if (!chrome_.hasStatistics)
        return;
    QPointer<FundListScreenBase> self(this);
    ListStatisticsHeaderState::Loader loader = [self]() -> QCoro::Task<ListStatistics> {
        return self->loadStatistics();
    };
    // Answers none once the screen is gone.
    ListStatisticsHeaderState::CachedReader cached = [self](const ApiException& e) {
        return self ? self->cachedStatistics(e) : std::nullopt;
    };
    runGuarded(this, statistics_->load(std::move(loader), std::move(cached)),
               QStringLiteral("list statistics"));
}

// The event decides which halves are renewed. With listBuilt set the caller has already built the
// list, so only its key moves on and the frame is not asked to renew it.
void FundListScreenBase::renew(ListEvent event, bool listBuilt) {
    const ListRenewal renewal = renewalFor(event);
    if (renewal.list && frame_) {
        ++listKey_;
        if (!listBuilt)
            frame_->renewList();
    }
    if (renewal.statistics && frame_) {
        ++statisticsKey_;
        frame_->renewStatistics();
    }
}

// The argument is ignored; a refresh reloads in full either way.
void FundListScreenBase::refresh(std::optional<bool>) {
    renew(ListEvent::fullReload);
}

void FundListScreenBase::setClaim(const TokenFundClaim& claim) {
    // Compared before the assignment below, which would make the two equal. An equal claim leaves
    // the frame and its rows alone, and without a frame the new claim simply waits for start.
    const bool changed = !(claim == request_.claim);
    request_.claim = claim;
    if (changed && frame_)
        rebuildChrome();
}

// Switches the button in place, as a rebuild would replace the list too.
void FundListScreenBase::setDrawerFlag(bool drawerFlag) {
    if (drawerFlag == request_.drawerFlag)
        return;
    request_.drawerFlag = drawerFlag;
    if (appBar_)
        appBar_->setDrawerButtonShown(drawerFlag); // the rows stay
}

// The default for a list that does not handle sorting: a tap changes nothing.
QCoro::Task<void> FundListScreenBase::sortEntryTapped(int) {
    co_return;
}

void FundListScreenBase::showSortEntry(int position) {
    if (appBar_)
        appBar_->setCurrentSort(position);
}

// Adjusts the shown figures without a reload: count 0 with totals {200} leaves the count alone and
// adds 200 to the first total. Before start there is nothing to adjust.
void FundListScreenBase::applyStatistics(const StatisticsDelta& delta) {
    if (!statistics_)
        return;
    if (delta.count != 0)
        statistics_->addToStatisticsCount(delta.count);
    for (int i = 0; i < delta.totals.size(); ++i)
        if (delta.totals[i] != 0)
            statistics_->addToStatisticsTotal(i, delta.totals[i]);
}

void FundListScreenBase::setFilterChanged(ListEvent event, bool listBuilt) {
    // The search button is updated whatever the event goes on to renew.
    if (appBar_)
        appBar_->setFilterIsEmpty(isFilterEmpty());
    renew(event, listBuilt);
}

// The default for a list without a search of its own: it tells the user so and completes at once.
QCoro::Task<void> FundListScreenBase::openSearch() {
    openNotAvailable(this, list_texts::search);
    co_return;
}

QCoro::Task<void> FundListScreenBase::exportList(ExportType type) {
    openNotAvailable(this, exportTypeLabel(type));
    co_return;
}

ListExportJob FundListScreenBase::exportJob(ExportType type, const ListExportServices& services,
                                            Currency currency) const {
    ListExportJob job;
    job.type = type;
    // Without a fund the name is left empty.
    job.fundName = request_.fund ? request_.fund->name : QString();
    job.permissions = claim().permissions;
    job.currency = currency;
    job.readColumns = services.readColumns;
    job.saveColumns = services.saveColumns;
    return job;
}

// The count comes from the statistics, not from the rows loaded so far. None means they have not
// arrived, which is different from a count of 0.
std::optional<int> FundListScreenBase::shownRowCount() const {
    if (!statistics_ || !statistics_->statistics())
        return std::nullopt;
    return static_cast<int>(statistics_->statistics()->count);
}

} // namespace pelvora
