/*
 * Turns installment reply bodies into model values, by unwrapping the body's data and passing it,
 * or one object in it, to the model's parsers.
 */
#include "api/loans/installments/installment_replies.h"

#include "api/rest/api_reply.h"
#include "model/common/record_json.h"

namespace pelvora {

InstallmentPage parseInstallmentPage(const Json& body) {
    return parseListPage<InstallmentListItem, InstallmentCursor>(replyData(body), parseInstallmentListItem,
                                                                 parseListCursor<InstallmentCursorKeys>);
}

InstallmentStatistics parseInstallmentStatisticsBody(const Json& body) {
    return parseInstallmentStatistics(requiredObject(replyData(body), "statistics"));
}

InstallmentDetails parseInstallmentDetailsBody(const Json& body) {
    return parseInstallmentDetails(replyData(body));
}

std::optional<ScheduledInstallment> parseNextInstallment(const Json& body) {
    // Missing data is an ordinary outcome here, so it is looked up as optional and not through
    // replyData as above.
    const auto data = optional<Json>(body, "data");
    if (!data)
        return std::nullopt;
    return optionalRecord(*data, "nextInstallment", parseScheduledInstallment);
}

} // namespace pelvora
