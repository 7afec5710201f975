#pragma once

#include "core/base/di_container.h"

#include <memory>
#include <tuple>

namespace pelvora {

// A constructor dependency on a possibly absent type: looked up with getOptional (null when absent).
template <typename T> struct Optional {};

namespace detail {

template <typename D> struct Dependency {
    static std::shared_ptr<D> lookUp(DiContainer& c) { return c.get<D>(); }
};
template <typename D> struct Dependency<Optional<D>> {
    static std::shared_ptr<D> lookUp(DiContainer& c) { return c.getOptional<D>(); }
};

// Builds Impl over its dependencies, looked up one after another in the order given (a braced list
// evaluates left to right; function arguments would not).
template <typename Impl, typename... Deps> std::shared_ptr<Impl> buildOver(DiContainer& c) {
    std::tuple deps{Dependency<Deps>::lookUp(c)...};
    return std::apply([](auto&&... d) { return std::make_shared<Impl>(std::move(d)...); }, std::move(deps));
}

} // namespace detail

// Registers Type, built as Impl over the dependencies Deps (Optional<D> for a possibly absent one):
//   registerAs<DepositRepository, DepositApi, ApiClient, Preferences>(c);
template <typename Type, typename Impl, typename... Deps>
void registerAs(DiContainer& c, const QString& name = {}) {
    c.registerSingleton<Type>(
        [](DiContainer& c) -> std::shared_ptr<Type> { return detail::buildOver<Impl, Deps...>(c); }, name);
}

// Registers a use case (or another concrete class) under its own class:
//   registerOver<FetchDepositPageUseCase, DepositRepository>(c);
template <typename Type, typename... Deps> void registerOver(DiContainer& c, const QString& name = {}) {
    registerAs<Type, Type, Deps...>(c, name);
}

} // namespace pelvora
