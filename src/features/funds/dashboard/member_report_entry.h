#pragma once

#include "core/session/fund_permissions.h"
#include "model/members/member.h"
#include "model/members/member_brief.h"
#include "model/members/member_statistics.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelvora {

// The member reports belong to the reports layer, which registers these entries in DiContainer; the dashboard
// and the member list take them through their use cases. Without them the dashboard's print button stays
// disabled and the share entry does nothing.

// Builds the printed report of one member (the fund name, the member, its statistics) as a new screen.
using MemberReportFactory =
    std::function<QWidget*(const QString& fundName, const MemberAbstract&, const MemberStatistics&)>;

struct MemberPdfReportFactory {
    MemberReportFactory create;
};

// The member whose report the member list shares.
struct MemberReportShareRequest {
    QString fundName;
    std::optional<QByteArray> logo; // the fund's logo bytes, when at hand
    FundPermissions permissions;    // the signed-in member's, in this fund
    MemberListItem row;
};

struct MemberReportSharer {
    std::function<QCoro::Task<void>(QWidget* screen, MemberReportShareRequest request)> open;
};

// The member row menu's share entry ("اشتراک‌گذاری گزارش"):
// opens the share menu of the member's report over the screen (the member list, where its messages appear)
// and waits until it closes. The row's fund id is set to `fundId`. Returns at once without a sharer.
QCoro::Task<void> openMemberReportShare(std::shared_ptr<MemberReportSharer> sharer, QWidget* screen,
                                        qint64 fundId, MemberReportShareRequest request);

} // namespace pelvora
