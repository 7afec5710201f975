#include "features/loans/loan_routes.h"

#include "core/session/session_store.h"
#include "features/lists/list_action_dialog.h"

namespace pelvora {

QCoro::Task<std::optional<LoanListItem>> openLoanForm(const QWidget* context, LoanFormRequest request) {
    openNotAvailable(context, request.loan || request.loanId ? QStringLiteral("جزییات وام")
                                                             : QStringLiteral("ثبت وام"));
    co_return std::nullopt;
}

QCoro::Task<std::optional<LoanFilter>> openLoanSearch(const QWidget* context, GetCurrencyUseCase,
                                                      TokenFundClaim, LoanFilter) {
    openNotAvailable(context, QStringLiteral("جست‌وجوی وام‌ها"));
    co_return std::nullopt;
}

} // namespace pelvora
