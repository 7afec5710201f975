/*
 * Finds services by type and name, builds them on lookup and keeps the shared instance in its
 * entry. resolve() returns a held instance or runs the factory, which may call back into the
 * container for its own dependencies; building_ follows that nesting, and buildOrder_ records the
 * instances that were kept. Removal and clear() take entries out of the map before letting go of
 * instances, so a destructor that calls the container does not meet a half-changed map.
 */
#include "core/base/di_container.h"

#include <cxxabi.h>

#include <cstdlib>

namespace pelvora {

std::string diTypeName(const std::type_info& type) {
    int status = 0;
    // The buffer comes from malloc, so it goes back through free(), which accepts the null of a
    // failed call.
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

DiContainer::~DiContainer() {
    clear();
}

DiContainer& DiContainer::instance() {
    static DiContainer container;
    return container;
}

std::string DiContainer::label(const Entry& entry, const QString& name) {
    if (name.isEmpty())
        return entry.typeName;
    return entry.typeName + " named \"" + name.toStdString() + "\"";
}

void DiContainer::add(const std::type_info& type, const QString& name, ErasedFactory factory, bool optional) {
    const Key key{std::type_index(type), name};
    auto entry = std::make_shared<Entry>();
    entry->typeName = diTypeName(type);
    entry->factory = std::move(factory);
    entry->optional = optional;
    // Checked before the observer is told, so a refused duplicate is not reported as registered.
    if (entries_.count(key))
        throw DiError(label(*entry, name) + " is already defined");
    if (observer_)
        observer_(Event::registered, entry->typeName, name);
    entries_.emplace(key, std::move(entry));
}

std::shared_ptr<void> DiContainer::resolve(const std::type_info& type, const QString& name, bool allowAbsent,
                                           bool allowUndefined) {
    if (observer_)
        observer_(Event::lookedUp, diTypeName(type), name);
    const auto it = entries_.find(Key{std::type_index(type), name});
    if (it == entries_.end()) {
        if (allowUndefined)
            return nullptr;
        Entry unknown;
        unknown.typeName = diTypeName(type);
        throw DiError(label(unknown, name) + " is not defined");
    }
    // Held here: a factory may remove the registration while it runs.
    const std::shared_ptr<Entry> entry = it->second;
    if (entry->instance)
        return entry->instance;

    const std::string self = label(*entry, name);
    // A second arrival while the factory still runs means the service depends on itself. If
    // building_ holds A, B, C and C looks up B, the text reads "B -> C -> B": steps before the
    // first match are left out.
    if (entry->building) {
        std::string path;
        bool inCycle = false;
        for (const std::string& step : building_) {
            inCycle = inCycle || step == self;
            if (inCycle)
                path += step + " -> ";
        }
        throw DiError("circular dependency: " + path + self);
    }

    // Undoes the flag and the path when the factory throws as well, so that a later lookup runs it
    // again instead of reporting a cycle.
    struct BuildingGuard {
        DiContainer& container;
        Entry& entry;
        ~BuildingGuard() {
            entry.building = false;
            container.building_.pop_back();
        }
    };
    entry->building = true;
    building_.push_back(self);
    std::shared_ptr<void> instance;
    {
        BuildingGuard guard{*this, *entry};
        instance = entry->factory(*this);
    }

    if (!instance) {
        // For an optional type get() throws here, while tryGet() and getOptional() return null.
        // Nothing is stored, so the next lookup asks the factory again.
        if (entry->optional && allowAbsent)
            return nullptr;
        throw DiError(self + (entry->optional ? " has no instance" : " yielded no instance"));
    }
    // Held only while the registration still stands.
    const auto now = entries_.find(Key{std::type_index(type), name});
    // Comparing the entries, not just the key, also notices a registration that was removed and
    // defined anew during the build. The caller gets the instance either way.
    if (now != entries_.end() && now->second == entry) {
        entry->instance = instance;
        buildOrder_.push_back(entry);
    }
    return instance;
}

bool DiContainer::contains(const std::type_info& type, const QString& name) const {
    return entries_.count(Key{std::type_index(type), name}) != 0;
}

bool DiContainer::built(const std::type_info& type, const QString& name) const {
    const auto it = entries_.find(Key{std::type_index(type), name});
    return it != entries_.end() && it->second->instance != nullptr;
}

void DiContainer::removeEntry(const std::type_info& type, const QString& name) {
    const auto it = entries_.find(Key{std::type_index(type), name});
    if (it == entries_.end())
        return;
    // The instance is let go after the map is consistent again: its destructor may use the container.
    std::shared_ptr<Entry> entry = std::move(it->second);
    entries_.erase(it);
    std::shared_ptr<void> instance = std::move(entry->instance);
    instance.reset();
}

void DiContainer::clear() {
    std::vector<std::weak_ptr<Entry>> order = std::move(buildOrder_);
    buildOrder_.clear();
    std::map<Key, std::shared_ptr<Entry>> entries = std::move(entries_);
    entries_.clear();
    // If A's factory looked up B, B was finished first, so the reverse walk lets go of A while B
    // is still held. Entries removed earlier have expired and are skipped.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (const std::shared_ptr<Entry> entry = it->lock())
            entry->instance.reset();
    }
    entries.clear();
}

} // namespace pelvora
