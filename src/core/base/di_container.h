#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace pelvora {

// A misuse of the container: an identity defined twice, a lookup of an identity that is not defined,
// or a cycle of dependencies.
class DiError : public std::logic_error {
public:
    explicit DiError(const std::string& message) : std::logic_error(message) {}
};

// Readable name of a type (demangled).
std::string diTypeName(const std::type_info& type);

// The service container: lazily built singletons, each identified by its registered type and an optional
// dependency name. Factories receive the container and look up their own dependencies. UI thread only.
class DiContainer {
public:
    template <typename T> using Factory = std::function<std::shared_ptr<T>(DiContainer&)>;

    DiContainer() = default;
    ~DiContainer();
    DiContainer(const DiContainer&) = delete;
    DiContainer& operator=(const DiContainer&) = delete;

    // The one process-wide container.
    static DiContainer& instance();

    // A type that always has an instance; a factory that yields none makes get() fail.
    template <typename T> void registerSingleton(Factory<T> factory, const QString& name = {}) {
        add(typeid(T), name, erase<T>(std::move(factory)), false);
    }
    // A possibly absent type: a factory that yields none is asked again at the next lookup.
    template <typename T> void registerOptional(Factory<T> factory, const QString& name = {}) {
        add(typeid(T), name, erase<T>(std::move(factory)), true);
    }

    // The instance; throws DiError when the identity is not defined or yields no instance.
    template <typename T> std::shared_ptr<T> get(const QString& name = {}) {
        return std::static_pointer_cast<T>(resolve(typeid(T), name, false, false));
    }
    // The instance, or null when the identity is not defined or its factory yields none.
    template <typename T> std::shared_ptr<T> tryGet(const QString& name = {}) {
        return std::static_pointer_cast<T>(resolve(typeid(T), name, true, true));
    }
    // A dependency on a possibly absent type: null when its factory yields none, but a DiError when the
    // identity is not defined (a lookup made before its registration is a programming error).
    template <typename T> std::shared_ptr<T> getOptional(const QString& name = {}) {
        return std::static_pointer_cast<T>(resolve(typeid(T), name, true, false));
    }

    template <typename T> bool isRegistered(const QString& name = {}) const {
        return contains(typeid(T), name);
    }
    // Whether the identity's instance has been built (and is held).
    template <typename T> bool isBuilt(const QString& name = {}) const { return built(typeid(T), name); }

    // Removes the registration and lets go of its instance; nothing when it is not defined.
    template <typename T> void remove(const QString& name = {}) { removeEntry(typeid(T), name); }

    // Removes every registration; instances are let go in the reverse order of their building.
    void clear();

    // Sees every registration and every lookup (before it is answered), in order; for tests of start-up.
    enum class Event { registered, lookedUp };
    using Observer = std::function<void(Event event, const std::string& typeName, const QString& name)>;
    void setObserver(Observer observer) { observer_ = std::move(observer); }

private:
    using ErasedFactory = std::function<std::shared_ptr<void>(DiContainer&)>;
    using Key = std::pair<std::type_index, QString>;

    struct Entry {
        std::string typeName;
        ErasedFactory factory;
        bool optional = false;
        bool building = false;
        std::shared_ptr<void> instance;
    };

    template <typename T> static ErasedFactory erase(Factory<T> factory) {
        if (!factory)
            throw DiError("empty factory for " + diTypeName(typeid(T)));
        return [factory = std::move(factory)](DiContainer& c) -> std::shared_ptr<void> { return factory(c); };
    }

    void add(const std::type_info& type, const QString& name, ErasedFactory factory, bool optional);
    std::shared_ptr<void> resolve(const std::type_info& type, const QString& name, bool allowAbsent,
                                  bool allowUndefined);
    bool contains(const std::type_info& type, const QString& name) const;
    bool built(const std::type_info& type, const QString& name) const;
    void removeEntry(const std::type_info& type, const QString& name);
    static std::string label(const Entry& entry, const QString& name);

    std::map<Key, std::shared_ptr<Entry>> entries_;
    // The identities being built, outermost first: the path shown when a cycle is found.
    std::vector<std::string> building_;
    // Built instances in the order of their building, so that clear() lets go of them in reverse.
    std::vector<std::weak_ptr<Entry>> buildOrder_;
    Observer observer_;
};

} // namespace pelvora
