#pragma once

#include "core/prefs/enum_position.h"
#include "core/prefs/preferences.h"
#include "model/lists/list_descriptors.h"

#include <memory>

namespace pelvora {

// Reads and writes a list's sort order and report columns under the keys of its descriptor.
class ListPreferences {
public:
    explicit ListPreferences(std::shared_ptr<Preferences> prefs) : prefs_(std::move(prefs)) {}

    // The choice stored under the list's sort key as its position, or the list's default when absent (or of
    // another type, or not a position of the list's choices).
    template <SortedList L> typename L::Sort readSortOrder() const {
        const std::optional<qint64> position =
            storedValueOrNone([&] { return prefs_->getInt(QString(L::sortKey)); });
        return position ? sortAtPosition<L>(*position) : L::defaultSort;
    }
    // Stores the choice's position, always; the save-sort switch is the set-sort use case's concern.
    // Both writers are coroutines so that the key and the value live in their frame as long as the store's
    // task that holds references to them.
    template <SortedList L> QCoro::Task<void> saveSortOrder(typename L::Sort order) {
        const QString key(L::sortKey);
        auto write = prefs_->setInt(key, sortPosition<L>(order));
        co_await std::move(write);
    }

    // The stored titles (a stored empty list stays empty), or the list's defaults when absent (or of another
    // type).
    template <ColumnsList L> QStringList readColumns() const {
        std::optional<QStringList> stored =
            storedValueOrNone([&] { return prefs_->getStringList(QString(L::columnsKey)); });
        return stored ? std::move(*stored) : defaultColumns<L>();
    }
    template <ColumnsList L> QCoro::Task<void> saveColumns(QStringList titles) {
        const QString key(L::columnsKey);
        auto write = prefs_->setStringList(key, titles);
        co_await std::move(write);
    }

private:
    std::shared_ptr<Preferences> prefs_;
};

// What the sort use cases of a list need of its repository.
template <SortedList L> class SortOrderStore {
public:
    virtual ~SortOrderStore() = default;
    virtual typename L::Sort readSortOrder() const = 0;
    virtual QCoro::Task<void> saveSortOrder(typename L::Sort order) = 0;
};

// What the columns use cases of a list need of its repository.
template <ColumnsList L> class ColumnsStore {
public:
    virtual ~ColumnsStore() = default;
    virtual QStringList readColumns() const = 0;
    virtual QCoro::Task<void> saveColumns(QStringList titles) = 0;
};

// The two stores over ListPreferences, for repositories that delegate to them.
template <SortedList L> class PrefsSortOrderStore : public SortOrderStore<L> {
public:
    explicit PrefsSortOrderStore(std::shared_ptr<ListPreferences> prefs) : prefs_(std::move(prefs)) {}
    typename L::Sort readSortOrder() const override { return prefs_->template readSortOrder<L>(); }
    QCoro::Task<void> saveSortOrder(typename L::Sort order) override {
        return prefs_->template saveSortOrder<L>(order);
    }

private:
    std::shared_ptr<ListPreferences> prefs_;
};

template <ColumnsList L> class PrefsColumnsStore : public ColumnsStore<L> {
public:
    explicit PrefsColumnsStore(std::shared_ptr<ListPreferences> prefs) : prefs_(std::move(prefs)) {}
    QStringList readColumns() const override { return prefs_->template readColumns<L>(); }
    QCoro::Task<void> saveColumns(QStringList titles) override {
        return prefs_->template saveColumns<L>(std::move(titles));
    }

private:
    std::shared_ptr<ListPreferences> prefs_;
};

} // namespace pelvora
