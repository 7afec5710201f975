#pragma once

#include <stdexcept>

namespace pelvora {

// A typed or received text that cannot be read as the number or date it should hold.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace pelvora
