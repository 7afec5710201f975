#include "features/ledger/ledger_routes.h"

#include "features/ledger/ledger_texts.h"
#include "features/lists/list_action_dialog.h"

namespace pelvora {

// The deposit form is not built yet: its page says so, and nothing comes back.
QCoro::Task<std::optional<DepositListItem>> openDepositForm(const QWidget* context,
                                                            DepositFormRequest request) {
    openNotAvailable(context, request.withdrawal ? ledger_texts::withdrawalForm : ledger_texts::depositForm);
    co_return std::nullopt;
}

} // namespace pelvora
