#pragma once

#include "api/requests/request_repository.h"
#include "core/net/api_exception.h"
#include "model/requests/request_words.h"
#include "support/harness/pending.h"

#include <QList>

#include <optional>

namespace pelvora::test {

// The request repository in memory, shared by the screens' tests. `requests` are paged in their order,
// `pageSize` at a time, filtered by requestMatchesFilter. The statistics count the same rows (pendingCount
// `pendingCount`) unless `statistics` is set; `statisticsError` may carry a cached reply. Every write is
// recorded; `writeError` fails the next writes, `holdWrite` holds them until resolved.
class FakeRequestRepository : public RequestRepository {
public:
    QList<FundRequestItem> requests;
    int pageSize = 20;
    std::optional<ApiException> pageError;
    std::optional<RequestStatistics> statistics;
    std::optional<qint64> pendingCount;
    std::optional<ApiException> statisticsError;
    std::shared_ptr<Pending<bool>> holdStatistics;
    int statisticsCalls = 0;
    QList<RequestFilter> pageFilters;
    std::optional<ApiException> writeError;
    std::shared_ptr<Pending<bool>> holdWrite;
    RequestSortItem storedSort = RequestSortItem::newest;

    struct CreateCall {
        QList<qint64> memberIds;
        QString type;
        std::optional<DepositRequestContent> deposit;
        std::optional<LoanRequestContent> loan;
        std::optional<InstallmentRequestContent> installment;
    };
    QList<CreateCall> created;
    qint64 createdId = 700;
    std::optional<qint64> replyInstallmentId; // written into a created installment content
    struct UpdateCall {
        qint64 id = 0;
        std::optional<DepositRequestContent> deposit;
        std::optional<LoanRequestContent> loan;
        std::optional<InstallmentRequestContent> installment;
    };
    QList<UpdateCall> updated;
    struct AnswerCall {
        qint64 id = 0;
        std::optional<QString> response;
        QString status; // "رد شده" for a rejection
        QString type;
        bool rejection = false;
    };
    QList<AnswerCall> answered;
    QList<qint64> deleted;
    struct InviteCall {
        qint64 memberId = 0;
        qint64 mobile = 0;
    };
    QList<InviteCall> invited;
    struct JoinCall {
        qint64 requestId = 0;
        QString status;
        std::optional<Member> member;
    };
    QList<JoinCall> joinAnswers;

    QList<FundRequestItem> selected(const RequestFilter& filter) const {
        QList<FundRequestItem> rows;
        for (const FundRequestItem& row : requests)
            if (requestMatchesFilter(row, filter))
                rows << row;
        return rows;
    }

    QCoro::Task<RequestPage> fetchRequestPage(FundId, RequestFilter filter, RequestCursor cursor) override {
        pageFilters << filter;
        if (pageError)
            throw *pageError;
        const QList<FundRequestItem> rows = selected(filter);
        const Json& position = cursor.position("id");
        const int from =
            position.is_object() && position.contains("index") ? position["index"].get<int>() : 0;
        RequestPage page;
        page.items = rows.mid(from, pageSize);
        if (from + pageSize < rows.size()) {
            RequestCursor next = cursor;
            next.positions[0] = Json::object();
            next.positions[0]["index"] = from + pageSize;
            page.nextCursor = next;
        }
        co_return page;
    }
    QCoro::Task<RequestStatistics> fetchRequestStatistics(FundId, RequestFilter filter) override {
        ++statisticsCalls;
        if (holdStatistics) {
            auto waiting = holdStatistics->wait();
            co_await std::move(waiting);
        }
        if (statisticsError)
            throw *statisticsError;
        if (statistics)
            co_return *statistics;
        co_return RequestStatistics{qint64(selected(filter).size()), pendingCount};
    }
    QCoro::Task<qint64> createRequest(FundId, QList<qint64> memberIds, QString type,
                                      std::optional<DepositRequestContent> deposit,
                                      std::optional<LoanRequestContent> loan,
                                      std::shared_ptr<InstallmentRequestContent> installment) override {
        auto waiting = settle();
        co_await std::move(waiting);
        if (installment && replyInstallmentId)
            installment->installmentID = replyInstallmentId;
        created.append({std::move(memberIds), std::move(type), std::move(deposit), std::move(loan),
                        installment ? std::optional(*installment) : std::nullopt});
        co_return createdId;
    }
    QCoro::Task<void> updateRequestContent(FundId, qint64 requestId,
                                           std::optional<DepositRequestContent> deposit,
                                           std::optional<LoanRequestContent> loan,
                                           std::optional<InstallmentRequestContent> installment) override {
        auto waiting = settle();
        co_await std::move(waiting);
        updated.append({requestId, std::move(deposit), std::move(loan), std::move(installment)});
    }
    QCoro::Task<void> respondToRequest(FundId, qint64 requestId, std::optional<QString> response,
                                       QString status, QString type) override {
        auto waiting = settle();
        co_await std::move(waiting);
        answered.append({requestId, std::move(response), std::move(status), std::move(type), false});
    }
    QCoro::Task<void> rejectRequest(FundId, qint64 requestId, std::optional<QString> response,
                                    QString type) override {
        auto waiting = settle();
        co_await std::move(waiting);
        answered.append({requestId, std::move(response), requeststatus::rejected, std::move(type), true});
    }
    QCoro::Task<void> deleteRequest(FundId, qint64 requestId) override {
        auto waiting = settle();
        co_await std::move(waiting);
        deleted.append(requestId);
    }
    QCoro::Task<FundRequest> requestToJoinFund(QString) override {
        auto waiting = settle();
        co_await std::move(waiting);
        co_return FundRequest{};
    }
    QCoro::Task<RequestPage> fetchMyJoinRequestPage(RequestCursor) override { co_return RequestPage{}; }
    QCoro::Task<FundRequest> createJoinInvitation(FundId fundId, qint64 memberId, qint64 mobile) override {
        auto waiting = settle();
        co_await std::move(waiting);
        invited.append({memberId, mobile});
        FundRequest reply;
        reply.id = createdId;
        reply.fundID = fundId.value();
        reply.type = requesttype::join;
        reply.status = requeststatus::pending;
        reply.createdBy = 1;
        reply.createdFor = 0;
        co_return reply;
    }
    QCoro::Task<FundRequest> respondToJoinRequest(FundId fundId, qint64 requestId, QString status,
                                                  std::optional<Member> member,
                                                  std::optional<MemberProfile>) override {
        auto waiting = settle();
        co_await std::move(waiting);
        joinAnswers.append({requestId, status, member});
        FundRequest reply;
        reply.id = requestId;
        reply.fundID = fundId.value();
        reply.type = requesttype::join;
        reply.status = status;
        reply.respondedAt = JalaliDate(1403, 1, 1, ClockTime{10, 0, 0});
        reply.respondedBy = 1;
        co_return reply;
    }
    QCoro::Task<std::optional<Member>> respondToInvitation(FundId, QString) override {
        co_return std::nullopt;
    }

    RequestSortItem readSortOrder() const override { return storedSort; }
    QCoro::Task<void> saveSortOrder(RequestSortItem order) override {
        storedSort = order;
        co_return;
    }

private:
    QCoro::Task<void> settle() {
        if (holdWrite) {
            auto waiting = holdWrite->wait();
            co_await std::move(waiting);
        }
        if (writeError)
            throw *writeError;
    }
};

} // namespace pelvora::test
