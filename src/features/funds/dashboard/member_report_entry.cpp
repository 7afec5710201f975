#include "features/funds/dashboard/member_report_entry.h"

namespace pelvora {

MemberReportFactory memberReportFactory() {
    return {};
}

} // namespace pelvora
