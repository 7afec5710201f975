#pragma once

#include "api/settings/settings_use_cases.h"
#include "model/funds/fund_id.h"
#include "model/ledger/deposit.h"
#include "model/ledger/deposit_filter.h"
#include "model/members/member_brief.h"
#include "model/requests/request_contents.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace pelvora {

struct TokenFundClaim;

// The deposit form: new (a deposit, or a withdrawal; for a preset member, or approving a request) or on a
// deposit (edit, or read-only). Answers the saved row; none when left without saving.
struct DepositFormRequest {
    FundId fundId;
    bool withdrawal = false;
    std::optional<qint64> depositId;
    bool readOnly = false;
    std::optional<MemberBrief> presetMember = std::nullopt;
    std::optional<qint64> requestId = std::nullopt;
    std::optional<DepositRequestContent> request = std::nullopt;
};
QCoro::Task<std::optional<DepositListItem>> openDepositForm(const QWidget* context,
                                                            DepositFormRequest request);

// The deposit search dialog on the list's filter: the new filter, or none when cancelled.
QCoro::Task<std::optional<DepositFilter>> openDepositSearch(const QWidget* context,
                                                            GetCurrencyUseCase currency, TokenFundClaim claim,
                                                            DepositFilter filter);

} // namespace pelvora
