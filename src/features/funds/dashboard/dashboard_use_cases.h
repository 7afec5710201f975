#pragma once

#include "api/rest/fallback_patterns.h"
#include "core/l10n/currency.h"
#include "features/funds/dashboard/member_report_entry.h"
#include "model/funds/fund_id.h"
#include "model/members/member_brief.h"
#include "model/members/member_statistics.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class MemberRepository;
class RemoteImageCache;

// What the dashboard calls, as callables so that tests and the gallery can hand in their own data.
struct DashboardUseCases {
    // The member last centred on the fund's strip, and remembering it.
    std::function<std::optional<qint64>(FundId)> readLastMember;
    std::function<QCoro::Task<void>(FundId, qint64 memberId)> saveLastMember;
    // The fund's members, cached first.
    std::function<QCoro::Task<void>(FundId, StreamListener<QList<MemberAbstract>>)> watchMembers;
    // Stale fallback.
    std::function<QCoro::Task<MemberStatistics>(FundId, qint64 memberId)> fetchMemberStatistics;
    std::function<Currency()> displayCurrency;
    RemoteImageCache* images = nullptr; // the members' pictures; null: none are loaded
    MemberReportFactory memberReport;   // the print action; empty: it stays disabled

    // The calls of `members`; the display currency is the rial, without pictures.
    static DashboardUseCases over(const std::shared_ptr<MemberRepository>& members);
    // Over the registered MemberRepository (a DiError when it is not), with GetCurrencyUseCase when
    // registered, the registered picture cache and the registered MemberPdfReportFactory.
    static DashboardUseCases fromContainer();
};

} // namespace pelvora
