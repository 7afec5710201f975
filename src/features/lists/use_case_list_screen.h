#pragma once

#include "features/lists/fund_list_screen.h"
#include "features/lists/sorted_list_screen.h"

#include <any>
#include <optional>
#include <utility>

namespace pelvora {

// The pieces of the standard overrides, for a list whose use cases take other arguments (the member lists).
// The statistics a failure carries from the cache, as the bar's record; none without them.
template <class Statistics, class ToList>
std::optional<ListStatistics> cachedStatisticsOf(const ApiException& e, ToList toList) {
    if (const auto* cached = std::any_cast<Statistics>(&e.cached))
        return toList(*cached);
    return std::nullopt;
}

// A fund list whose sort, statistics and pages come from its struct of use cases over one filter: the
// overrides every such list wrote the same way, written once. A list supplies its traits:
//
//   struct DepositListScreenTraits : DepositListTraits {     // the rows' traits (sortKey, rowId, totals)
//       using UseCases = DepositListUseCases;                 // fetchPage(fund, filter, cursor), and
//       using Filter = DepositFilter;                         //   getSort and setSort of List,
//       using List = DepositList;                             //   getStatistics(fund, filter) with
//       using Statistics = DepositStatistics;                 //   Statistics
//       static ListStatistics statistics(const DepositStatistics&);   // the bar's record
//   };
//
// and derives from UseCaseListScreen<DepositListScreenTraits>. A List with sort choices (list_descriptors.h)
// gives the sort (SortedListScreen); without one the list has one order and writes firstCursor(); without
// Statistics it has no figures (an empty record, nothing cached). The search: searchDialog() opens the list's
// typed search opener over filter(); a chosen filter goes through applySearch (setFilter with
// ListEvent::searched). A list whose loads differ overrides only that one.

// Whether a list's traits name a List with sort choices.
template <class Traits>
concept SortedTraits = requires {
    typename Traits::List;
    requires SortedList<typename Traits::List>;
};

template <class Traits> struct UseCaseListBase { using type = FundListScreen<Traits>; };
template <SortedTraits Traits> struct UseCaseListBase<Traits> {
    using type = SortedListScreen<typename Traits::List, FundListScreen<Traits>>;
};

template <class Traits> class UseCaseListScreen : public UseCaseListBase<Traits>::type {
    using Base = typename UseCaseListBase<Traits>::type;

public:
    using UseCases = typename Traits::UseCases;
    using Filter = typename Traits::Filter;
    using Cursor = typename FundListScreen<Traits>::Cursor;
    using Page = typename FundListScreen<Traits>::Page;

    const Filter& filter() const { return filter_; }

    // The search dialog's filter (or the cleared one), then a full reload.
    virtual void applySearch(Filter filter) { setFilter(std::move(filter), ListEvent::searched); }

protected:
    UseCaseListScreen(UseCases useCases, SectionPageRequest request,
                      QWidget* parent) requires SortedTraits<Traits>
        : Base(useCases.getSort, useCases.setSort, std::move(request), parent),
          useCases_(std::move(useCases)) {}
    UseCaseListScreen(UseCases useCases, SectionPageRequest request, QWidget* parent)
        : Base(std::move(request), parent), useCases_(std::move(useCases)) {}

    // The filter replaced: the chips show it, so a list with chips builds its chrome again (with a list
    // that loads the new filter's first page); then the search highlight and the identities follow the
    // event.
    void setFilter(Filter filter, ListEvent event) {
        filter_ = std::move(filter);
        const bool rebuilt = this->chipBar() != nullptr;
        if (rebuilt)
            this->rebuildChrome();
        this->setFilterChanged(event, rebuilt);
    }

    QCoro::Task<ListStatistics> loadStatistics() override {
        if constexpr (hasStatistics) {
            const auto getStatistics = useCases_.getStatistics;
            auto loading = getStatistics(this->fundId(), filter_);
            const typename Traits::Statistics statistics = co_await std::move(loading);
            co_return Traits::statistics(statistics);
        } else {
            co_return ListStatistics{};
        }
    }

    std::optional<ListStatistics> cachedStatistics(const ApiException& e) const override {
        if constexpr (hasStatistics) {
            return cachedStatisticsOf<typename Traits::Statistics>(e, &Traits::statistics);
        } else {
            (void)e;
            return std::nullopt;
        }
    }

    QCoro::Task<Page> loadPage(Cursor cursor) override {
        const auto fetchPage = useCases_.fetchPage;
        auto fetching = fetchPage(this->fundId(), filter_, std::move(cursor));
        co_return co_await std::move(fetching);
    }

    // The list's search opener over filter(): the chosen filter, none when dismissed.
    virtual QCoro::Task<std::optional<Filter>> searchDialog() = 0;

    QCoro::Task<void> openSearch() override {
        auto asking = searchDialog();
        auto guardedAsking = guardedRoute(this, std::move(asking));
        std::optional<Filter> chosen = co_await std::move(guardedAsking);
        if (chosen)
            applySearch(std::move(*chosen));
    }

    UseCases useCases_;
    Filter filter_;

private:
    static constexpr bool hasStatistics = requires { typename Traits::Statistics; };
};

} // namespace pelvora
