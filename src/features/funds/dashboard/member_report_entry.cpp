#include "features/funds/dashboard/member_report_entry.h"

#include "core/base/di_container.h"

namespace pelvora {

MemberReportFactory memberReportFactory() {
    const std::shared_ptr<MemberPdfReportFactory> factory =
        DiContainer::instance().tryGet<MemberPdfReportFactory>();
    return factory ? factory->create : MemberReportFactory();
}

QCoro::Task<void> openMemberReportShare(QWidget* screen, qint64 fundId, MemberReportShareRequest request) {
    const std::shared_ptr<MemberReportSharer> sharer = DiContainer::instance().tryGet<MemberReportSharer>();
    if (!sharer || !sharer->open)
        co_return;
    request.row.fundID = fundId;
    auto opening = sharer->open(screen, std::move(request));
    co_await std::move(opening);
}

} // namespace pelvora
