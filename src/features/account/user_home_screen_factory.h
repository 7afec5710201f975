#pragma once

#include <functional>

class QWidget;

namespace pelvora {

// Builds the user home page; the program registers one in the container. The lock screen, the sign-in
// screens and the fund home shell (when the member lost the fund) replace the stack with the page it makes.
// `openDefaultFund`: the funds tab opens the stored default fund right after its first frame.
struct UserHomeScreenFactory {
    std::function<QWidget*(bool openDefaultFund)> create;
};

} // namespace pelvora
