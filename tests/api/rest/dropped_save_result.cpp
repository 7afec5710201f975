// Built only by the test nodiscard_save_results, which expects the compiler to refuse it: a save whose new id
// is dropped would post the record again on the form's next save.
#include "api/ledger/deposit_use_cases.h"

namespace pelvora {

void dropTheNewId(const SaveDepositUseCase& save) {
    save(FundId(1), Deposit{}, {1}, std::nullopt);
}

} // namespace pelvora
