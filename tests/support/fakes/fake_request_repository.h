/*
 * Answers fund-request calls from plain lists, so that screen tests need no server. An override
 * hands its arguments, packed into one record where there are several, to the matching FakeCall
 * member, whose lambda, if it has one, works on the public fields. The lambdas look at those
 * fields when they run, so a test may fill or change them after the fake is built. A write with a
 * list appends to that list and leaves `requests` alone, so a created or deleted row changes later
 * pages only if the test edits `requests` itself.
 */
#pragma once

#include "api/requests/request_repository.h"
#include "model/requests/request_words.h"
#include "support/harness/fake_call.h"
#include "support/harness/fake_lists.h"

#include <QList>

#include <optional>

namespace pelvora::test {

// The request repository in memory, shared by the screens' tests. `requests` are paged in their order,
// `pageSize` at a time, filtered by requestMatchesFilter. The statistics count the same rows (pendingCount
// `pendingCount`) unless `statistics` is set; a statistics error may carry a cached reply. Every write
// passes the `writing` gate (its hold and error) and is then kept in its list (`created`, `updated`,
// `answered`, `deleted`, `invited`, `joinAnswers`). Each call records, can be held and can fail (its
// FakeCall).
class FakeRequestRepository
    : public StoredSortOrder<RequestRepository, RequestSortItem, RequestSortItem::newest> {
public:
    QList<FundRequestItem> requests;
    int pageSize = 20;
    // When set, this is the whole answer: neither the filter nor `pendingCount` affects it.
    std::optional<RequestStatistics> statistics;
    // Not worked out from the rows: the value put here is reported for any filter, and nullopt is
    // passed on as it is.
    std::optional<qint64> pendingCount;
    using PageCall = FakePageCall<RequestFilter, RequestCursor>;
    struct CreateCall {
        QList<qint64> memberIds;
        QString type;
        std::optional<DepositRequestContent> deposit;
        std::optional<LoanRequestContent> loan;
        std::optional<InstallmentRequestContent> installment;
    };
    QList<CreateCall> created;
    // Nothing advances this id, so two creates both answer 700 unless the test changes it between
    // them. Invitations use it as their reply id too.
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
        // Tells the two paths into `answered` apart: rejectRequest records true, while
        // respondToRequest records false even when its status is the rejected one.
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
        qint64 fundId = 0;
    };
    QList<JoinCall> joinAnswers;
    // Carries the caller's shared pointer next to the record, because the handler has to write
    // into the caller's own object, which the copy in `request` cannot reach.
    struct SentCreate {
        CreateCall request;
        std::shared_ptr<InstallmentRequestContent> installment; // answered with `replyInstallmentId`
    };

    FakeCall<RequestPage, PageCall> fetchPage{[this](PageCall& c) {
        return fakePage<RequestPage>(requests, c.cursor, pageSize, [&c](const FundRequestItem& row) {
            return requestMatchesFilter(row, c.filter);
        });
    }};
    FakeCall<RequestStatistics, RequestFilter> fetchStatistics{[this](RequestFilter& filter) {
        // The argument of value_or is built first, so the rows are filtered and counted even when
        // `statistics` is set and the result is dropped. The count ignores paging: 45 matching
        // rows with a `pageSize` of 20 count as 45.
        return statistics.value_or(RequestStatistics{qint64(selected(filter).size()), pendingCount});
    }};
    // Has to stay above the calls that take it: members are constructed in the order of their
    // declaration, and this gate is an argument of their constructors.
    FakeGate writing; // every write
    FakeCall<qint64, SentCreate> create{writing, [this](SentCreate& c) {
                                            // The id is written through the shared pointer before
                                            // the copy is taken, so both sides see it: with
                                            // `replyInstallmentId` 55, the caller's content and
                                            // the one in `created` both carry 55. With a null
                                            // pointer both steps are skipped and the recorded
                                            // installment stays nullopt.
                                            if (c.installment && replyInstallmentId)
                                                c.installment->installmentID = replyInstallmentId;
                                            if (c.installment)
                                                c.request.installment = *c.installment;
                                            created.append(c.request);
                                            return createdId;
                                        }};
    FakeCall<void, UpdateCall> update{writing, [this](UpdateCall& c) { updated.append(c); }};
    FakeCall<void, AnswerCall> respond{writing, [this](AnswerCall& c) { answered.append(c); }};
    FakeCall<void, qint64> remove{writing, [this](qint64& id) { deleted.append(id); }};
    FakeCall<FundRequest, QString> joinFund{writing};
    FakeCall<RequestPage, RequestCursor> fetchMyJoins;
    FakeCall<FundRequest, std::pair<InviteCall, qint64>> invite{writing, [this](auto& c) { // (call, fund id)
                                                                    // Only the member and the mobile number are
                                                                    // recorded; the fund id travels in the pair just to
                                                                    // fill the reply.
                                                                    invited.append(c.first);
                                                                    FundRequest reply;
                                                                    reply.id = createdId;
                                                                    reply.fundID = c.second;
                                                                    reply.type = requesttype::join;
                                                                    reply.status = requeststatus::pending;
                                                                    reply.createdBy = 1;
                                                                    reply.createdFor = 0;
                                                                    return reply;
                                                                }};
    FakeCall<FundRequest, JoinCall> respondToJoin{
        writing, [this](JoinCall& c) {
            joinAnswers.append(c);
            FundRequest reply;
            reply.id = c.requestId;
            reply.fundID = c.fundId;
            reply.type = requesttype::join;
            reply.status = c.status;
            // A fixed moment instead of the clock, so a test can compare the reply exactly. The
            // status above is echoed from the call without a check.
            reply.respondedAt = JalaliDate(1403, 1, 1, ClockTime{10, 0, 0});
            reply.respondedBy = 1;
            return reply;
        }};
    FakeCall<std::optional<Member>, QString> respondToInvite;

    QCoro::Task<RequestPage> fetchRequestPage(FundId, RequestFilter filter, RequestCursor cursor) override {
        // The fund id is dropped here and in the statistics, so rows are not separated by fund: a
        // test that puts two funds in `requests` gets both back.
        return fetchPage({filter, cursor});
    }
    QCoro::Task<RequestStatistics> fetchRequestStatistics(FundId, RequestFilter filter) override {
        return fetchStatistics(filter);
    }
    QCoro::Task<qint64> createRequest(FundId, QList<qint64> memberIds, QString type,
                                      std::optional<DepositRequestContent> deposit,
                                      std::optional<LoanRequestContent> loan,
                                      std::shared_ptr<InstallmentRequestContent> installment) override {
        // The installment slot of the record starts as nullopt; the handler of `create` fills it
        // from the pointer.
        return create({{memberIds, type, deposit, loan, std::nullopt}, installment});
    }
    QCoro::Task<void> updateRequestContent(FundId, qint64 requestId,
                                           std::optional<DepositRequestContent> deposit,
                                           std::optional<LoanRequestContent> loan,
                                           std::optional<InstallmentRequestContent> installment) override {
        return update({requestId, deposit, loan, installment});
    }
    QCoro::Task<void> respondToRequest(FundId, qint64 requestId, std::optional<QString> response,
                                       QString status, QString type) override {
        return respond({requestId, response, status, type, false});
    }
    QCoro::Task<void> rejectRequest(FundId, qint64 requestId, std::optional<QString> response,
                                    QString type) override {
        return respond({requestId, response, requeststatus::rejected, type, true});
    }
    QCoro::Task<void> deleteRequest(FundId, qint64 requestId) override { return remove(requestId); }
    QCoro::Task<FundRequest> requestToJoinFund(QString code) override { return joinFund(code); }
    QCoro::Task<RequestPage> fetchMyJoinRequestPage(RequestCursor cursor) override {
        return fetchMyJoins(cursor);
    }
    QCoro::Task<FundRequest> createJoinInvitation(FundId fundId, qint64 memberId, qint64 mobile) override {
        return invite({{memberId, mobile}, fundId.value()});
    }
    QCoro::Task<FundRequest> respondToJoinRequest(FundId fundId, qint64 requestId, QString status,
                                                  std::optional<Member> member,
                                                  std::optional<MemberProfile>) override {
        return respondToJoin({requestId, status, member, fundId.value()});
    }
    QCoro::Task<std::optional<Member>> respondToInvitation(FundId, QString code) override {
        return respondToInvite(code);
    }

    // Uses the same predicate as `fetchPage`, which is what keeps the count and the pages in
    // agreement. A change to the row rule has to be made in both places.
    QList<FundRequestItem> selected(const RequestFilter& filter) const {
        return fakeRows(requests,
                        [&](const FundRequestItem& row) { return requestMatchesFilter(row, filter); });
    }
};

} // namespace pelvora::test
