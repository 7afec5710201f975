#pragma once

namespace pelvora {

// The display currency; its position is stored under the preference "currency".
enum class Currency { rial = 0, toman = 1 };

} // namespace pelvora
