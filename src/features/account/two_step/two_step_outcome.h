#pragma once

#include "core/net/api_exception.h"

#include <variant>

namespace pelvora {

// What a dialog of the two-step flow closes with: its value, or the ApiException after which the flow reloads
// the user and reports it.
template <typename T> using TwoStepOutcome = std::variant<T, ApiException>;

} // namespace pelvora
