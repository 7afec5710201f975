#pragma once

#include "model/funds/fund_id.h"
#include "model/ledger/deposit.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace pelvora {

// The deposit form: new (a deposit, or a withdrawal) or on a deposit (edit, or read-only). Answers the
// saved row; none when left without saving.
struct DepositFormRequest {
    FundId fundId;
    bool withdrawal = false;
    std::optional<qint64> depositId;
    bool readOnly = false;
};
QCoro::Task<std::optional<DepositListItem>> openDepositForm(const QWidget* context,
                                                            DepositFormRequest request);

} // namespace pelvora
