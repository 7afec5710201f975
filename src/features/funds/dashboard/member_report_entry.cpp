/*
 * Puts the fund id on the row of a share request, hands it to the sharer and stays suspended until
 * the sharer's task ends.
 */
#include "features/funds/dashboard/member_report_entry.h"

namespace pelvora {

QCoro::Task<void> openMemberReportShare(std::shared_ptr<MemberReportSharer> sharer, QWidget* screen,
                                        qint64 fundId, MemberReportShareRequest request) {
    if (!sharer || !sharer->open)
        co_return;
    request.row.fundID = fundId;
    auto opening = sharer->open(screen, std::move(request));
    co_await std::move(opening);
}

} // namespace pelvora
