#pragma once

#include "api/lists/list_use_cases.h"
#include "api/members/member_picker_use_cases.h"
#include "api/requests/request_repository.h"
#include "api/requests/request_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/lists/use_case_list_screen.h"
#include "features/requests/list/request_list_rows.h"
#include "features/requests/request_routes.h"

#include <memory>

namespace pelvora {

struct RequestListUseCases {
    FetchRequestPageUseCase fetchPage;
    GetRequestStatisticsUseCase getStatistics;
    GetRequestSortUseCase getSort;
    SetRequestSortUseCase setSort;
    GetCurrencyUseCase getCurrency;
    DeleteRequestUseCase deleteRequest;
    ApproveJoinRequestUseCase approveJoin;
    RejectJoinRequestUseCase rejectJoin;
    CreateJoinInvitationUseCase invite;
    RejectRequestUseCase reject;     // the reject dialog
    RespondToRequestUseCase respond; // the response dialog
    MemberPickerUseCases members{};  // the search dialog's requester, the join and response pickers
    static RequestListUseCases fromContainer();
};

struct RequestListScreenTraits : RequestListTraits {
    using UseCases = RequestListUseCases;
    using Filter = RequestFilter;
    using List = RequestList;
    using Statistics = RequestStatistics;
    static ListStatistics statistics(const RequestStatistics& s) { return {s.count, {}}; }
};

// `FundRequestListScreen`: the fund's requests (manager view, "درخواست‌ها") or the user's own (own
// view,
// "درخواست‌های من"): the five type chips, newest or oldest, the count, the per-row rights and
// menu, the new-request menu, and the local updates of the rows, the count and the fund's pending counter
// (the drawer badge follows it).
class FundRequestListScreen : public UseCaseListScreen<RequestListScreenTraits> {
public:
    FundRequestListScreen(RequestListUseCases useCases, SectionPageRequest request,
                          QWidget* parent = nullptr);

    bool isManagerView() const { return isRequestManagerView(claim().permissions); }
    std::optional<qint64> userId() const;
    bool isFilterEmpty() const override { return isRequestFilterEmpty(filter_); }
    RequestRowRights rightsOf(const FundRequestItem& row) const;

    void toggleType(const QString& type, bool on);
    // A new request or invitation: placeNewRequest.
    void placeNewRequest(const FundRequestItem& row);
    // The row with the id after an answer: refreshAnsweredRow.
    void refreshAnsweredRow(const FundRequestItem& changed);
    void applyChange(const RequestListChange& change, const FundRequestItem& row);

    QCoro::Task<void> runEntry(qint64 rowId, RequestMenuEntry entry);
    QCoro::Task<void> showNewRequestMenu();
    QCoro::Task<void> newRequest(RequestFormKind kind);
    QCoro::Task<void> inviteUser();

protected:
    FundListChrome chrome() const override;
    QCoro::Task<ListStatistics> loadStatistics() override;
    QCoro::Task<std::optional<RequestFilter>> searchDialog() override;
    ListRowContent rowContent(const FundRequestItem& row, bool wide) const override;
    ListRowContent placeholderRow(bool wide) const override { return requestPlaceholderRow(wide); }
    QWidget* floatingButton() override;
    QCoro::Task<void> showRowMenu(int index) override;

private:
    QCoro::Task<void> approveJoin(FundRequestItem row, bool byPicking);
    QCoro::Task<void> rejectRow(FundRequestItem row);
    QCoro::Task<void> editRow(FundRequestItem row);
    QCoro::Task<void> removeRequest(FundRequestItem row);

    Currency currency_ = Currency::rial;
};

} // namespace pelvora
