#pragma once

#include "model/members/member_brief.h"
#include "model/members/member_statistics.h"

#include <QString>

#include <functional>

class QWidget;

namespace pelvora {

// Builds the printed report of one member (the fund name, the member, its statistics) as a new screen.
using MemberReportFactory =
    std::function<QWidget*(const QString& fundName, const MemberAbstract&, const MemberStatistics&)>;

// The member report of the reports; empty while the program has no reports, which keeps the dashboard's
// print button disabled.
MemberReportFactory memberReportFactory();

} // namespace pelvora
