#pragma once

#include "api/loans/installments/installment_repository.h"
#include "core/base/json_kit.h"

#include <optional>

namespace pelvora {

// Readers of whole reply bodies of installments, for fresh and cached replies alike.
InstallmentPage parseInstallmentPage(const Json& body);
InstallmentStatistics parseInstallmentStatisticsBody(const Json& body);
InstallmentDetails parseInstallmentDetailsBody(const Json& body);
// data.nextInstallment of a payment reply, when data and the key are present.
std::optional<ScheduledInstallment> parseNextInstallment(const Json& body);

} // namespace pelvora
