#pragma once

#include "model/funds/fund_account.h"
#include "model/funds/fund_id.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace pelvora {

// The fund account form: a new account (no id), or an account to edit or show read-only. Answers the saved
// account (a new one selected, with every statistic 0; an edit without statistics); none when left without
// saving.
struct FundAccountFormRequest {
    FundId fundId;
    std::optional<qint64> accountId = std::nullopt;
    bool readOnly = false;
};
QCoro::Task<std::optional<FundAccount>> openFundAccountForm(const QWidget* context,
                                                            FundAccountFormRequest request);

} // namespace pelvora
