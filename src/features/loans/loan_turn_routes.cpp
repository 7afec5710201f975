#include "features/loans/loan_turn_routes.h"

#include "features/lists/list_action_dialog.h"

namespace pelvora {

QCoro::Task<std::optional<LoanTurnListItem>> openLoanTurnForm(const QWidget* context,
                                                              LoanTurnFormRequest request) {
    openNotAvailable(context, request.turnId ? QStringLiteral("ویرایش نوبت") : QStringLiteral("ثبت نوبت"));
    co_return std::nullopt;
}

} // namespace pelvora
