#pragma once

#include "core/base/di_container.h"

#include <memory>

namespace pelvora {

// A service resolved up front with tryGet(), at the point of its use: a DiError when it was not registered.
template <typename T> T& requireService(const std::shared_ptr<T>& service) {
    if (!service)
        throw DiError("not registered: " + diTypeName(typeid(T)));
    return *service;
}

} // namespace pelvora
