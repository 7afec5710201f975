#pragma once

#include <QHash>
#include <QtGlobal>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace pelvora {

// An optional record held once for every row that names it: copies share one value until one of them
// changes it (copy on write), so that a hundred thousand rows naming four accounts and a few hundred members
// hold each of them once. Read and written like a std::optional.
//
//   row.member = parseMemberRef(object);  // or a shared value of the reader: SharedOptional(held)
//   if (row.member) name = row.member->profile;
//   row.member->leaderID = 9;             // this row's own copy from here on
template <class T> class SharedOptional {
public:
    SharedOptional() = default;
    SharedOptional(std::nullopt_t) {}                                         // NOLINT: as std::optional
    SharedOptional(T value) : held_(std::make_shared<T>(std::move(value))) {} // NOLINT: as std::optional
    SharedOptional(const std::optional<T>& value) {                           // NOLINT: as std::optional
        if (value)
            held_ = std::make_shared<T>(*value);
    }
    explicit SharedOptional(std::shared_ptr<const T> held)
        : held_(std::const_pointer_cast<T>(std::move(held))) {}

    bool has_value() const { return held_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return *held_; }
    const T* operator->() const { return held_.get(); }
    T& operator*() { return *own(); }
    T* operator->() { return own(); }
    const T& value() const {
        if (!held_)
            throw std::bad_optional_access();
        return *held_;
    }
    T value_or(T fallback) const { return held_ ? *held_ : std::move(fallback); }
    void reset() { held_.reset(); }
    operator std::optional<T>() const { // NOLINT: hands the value to what takes a std::optional
        return held_ ? std::optional<T>(*held_) : std::nullopt;
    }
    // Whether two rows hold the very same value (not only an equal one).
    bool sharesWith(const SharedOptional& other) const { return held_ == other.held_; }
    // The value held, given away (a SharedValue takes it).
    std::shared_ptr<T> held() && { return std::move(held_); }

    friend bool operator==(const SharedOptional& a, std::nullopt_t) { return !a.held_; }

private:
    T* own() {
        if (held_ && held_.use_count() > 1)
            held_ = std::make_shared<T>(*held_);
        return held_.get();
    }

    std::shared_ptr<T> held_;
};

// A record held once for every row that names it, as SharedOptional, but never empty: a default value
// until one is set. Read through * and ->; a write through a non-const row gives that row its own copy.
//
//   row.loan = SharedValue(sharedRecord(std::optional(loan), key, same)); // or a value of its own
//   name = row.loan->member.profile;
//   row.loan->amount = 9; // this row's own copy from here on
template <class T> class SharedValue {
public:
    SharedValue() = default;
    SharedValue(T value) : held_(std::make_shared<T>(std::move(value))) {} // NOLINT: as a plain T
    explicit SharedValue(SharedOptional<T> shared) : held_(std::move(shared).held()) {}

    const T& operator*() const { return held_ ? *held_ : none(); }
    const T* operator->() const { return &**this; }
    T& operator*() { return *own(); }
    T* operator->() { return own(); }
    // Whether two rows hold the very same value (not only an equal one).
    bool sharesWith(const SharedValue& other) const { return held_ == other.held_; }

private:
    static const T& none() {
        static const T value{};
        return value;
    }
    T* own() {
        if (!held_)
            held_ = std::make_shared<T>();
        else if (held_.use_count() > 1)
            held_ = std::make_shared<T>(*held_);
        return held_.get();
    }

    std::shared_ptr<T> held_;
};

// The record as a SharedOptional, sharing its value with an equal one read before on this thread (same key,
// and `same` of both): the readers of list rows hold the accounts and members of a reply once. The values
// kept are forgotten now and then.
template <class T, class Same> SharedOptional<T> sharedRecord(std::optional<T> value, qint64 key, Same same) {
    if (!value)
        return {};
    constexpr qsizetype kept = 16384; // a large fund's members and more
    thread_local QHash<qint64, std::shared_ptr<const T>> held;
    if (const auto found = held.constFind(key); found != held.constEnd() && same(**found, *value))
        return SharedOptional<T>(*found);
    if (held.size() >= kept)
        held.clear();
    auto shared = std::make_shared<const T>(std::move(*value));
    held.insert(key, shared);
    return SharedOptional<T>(std::move(shared));
}

} // namespace pelvora
