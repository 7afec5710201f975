#include "features/ledger/accounts/fund_account_routes.h"

#include "features/lists/list_action_dialog.h"

namespace pelvora {

QCoro::Task<std::optional<FundAccount>> openFundAccountForm(const QWidget* context, FundAccountFormRequest) {
    openNotAvailable(context, QStringLiteral("حساب صندوق"));
    co_return std::nullopt;
}

} // namespace pelvora
