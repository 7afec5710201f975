// The development server's records of one area: loans, installments, loan turns.
#pragma once

namespace pelvora::devserver {

struct LoanState {};

} // namespace pelvora::devserver
