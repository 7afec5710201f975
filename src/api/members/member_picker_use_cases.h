#pragma once

#include "api/members/member_repository.h"
#include "model/members/member_brief.h"
#include "model/members/member_filter.h"

#include <QList>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The member-summary stream of a fund (WatchMemberSummaryUseCase), as a callable so that the benchmarks can
// hand in a list of their own.
using MemberSummaryWatch =
    std::function<QCoro::Task<void>(FundId, MemberSummaryFilter, StreamListener<QList<MemberBrief>>)>;

// What a member field or picker reads: the members it offers. A form, dialog or list that holds one takes it
// in its own use cases. Empty: the picker offers no member and asks nothing.
struct MemberPickerUseCases {
    MemberSummaryWatch watchSummary;

    // The stream of `members`, which the callable keeps alive.
    static MemberPickerUseCases over(std::shared_ptr<MemberRepository> members);
    // Over the registered MemberRepository; empty when none is registered.
    static MemberPickerUseCases fromContainer();
};

} // namespace pelvora
