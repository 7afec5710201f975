#pragma once

#include "api/lists/list_use_cases.h"
#include "features/lists/fund_list_screen.h"
#include "model/lists/list_descriptors.h"

#include <iterator>
#include <utility>

namespace pelvora {

// The sort of a list screen with sort choices, from its descriptor L over the screen's base: the sort menu
// (the choices' labels, in stored order), the choice in force (read once through the get-sort use case
// when the screen is made), its change from the menu and the first cursor of the choice. A list names it
// between its base and itself:
//
//   class MemberListScreen : public SortedListScreen<MemberList, MemberListBase> { ... };
//
// and hands the two use cases before the base's own arguments.
template <SortedList L, class Base> class SortedListScreen : public Base {
public:
    using Sort = typename L::Sort;
    using Cursor = typename Base::Cursor;

    Sort sort() const { return sort_; }
    const SortChoice<Sort>& sortChoice() const { return pelvora::sortChoice<L>(sort_); }

    // The choice becomes current at once (in the menu too), is stored (while the save-sort switch is on),
    // then the list reloads; nothing for the current one.
    QCoro::Task<void> changeSort(Sort sort) {
        if (sort == sort_)
            co_return;
        sort_ = sort;
        this->showSortEntry(sortPosition<L>(sort));
        auto storing = storeSort(setSort_, sort);
        auto guardedStore = guarded(this, std::move(storing));
        const bool shown = co_await std::move(guardedStore);
        if (shown)
            this->renew(ListEvent::sortChanged);
    }

protected:
    template <class... BaseArgs>
    SortedListScreen(const GetSortUseCase<L>& getSort, SetSortUseCase<L> setSort, BaseArgs&&... base)
        : Base(std::forward<BaseArgs>(base)...), sort_(getSort()), setSort_(std::move(setSort)) {}

    typename Base::SortMenu sortMenu() const override {
        typename Base::SortMenu menu;
        for (std::size_t i = 0; i < std::size(L::sorts); ++i)
            menu.entries.append(SortMenuItem{int(i), L::sorts[i].label.toString()});
        menu.current = sortPosition<L>(sort_);
        return menu;
    }
    QCoro::Task<void> sortEntryTapped(int position) override {
        if (position < 0 || position >= int(std::size(L::sorts)))
            co_return;
        auto changing = changeSort(L::sorts[std::size_t(position)].value);
        co_await std::move(changing);
    }
    Cursor firstCursor() const override { return firstCursorOf<Cursor>(sortChoice()); }

private:
    // The use case is copied into the store's frame: it outlives the screen's wait.
    static QCoro::Task<void> storeSort(SetSortUseCase<L> setSort, Sort sort) {
        auto storing = setSort(sort);
        co_await std::move(storing);
    }

    Sort sort_;
    SetSortUseCase<L> setSort_;
};

} // namespace pelvora
