#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/account/user.h"
#include "model/common/person_name.h"
#include "model/common/record_identity.h"
#include "model/common/report_row.h"
#include "model/funds/fund.h"
#include "model/requests/request_contents.h"

#include <QString>

#include <memory>
#include <optional>

namespace pelvora {

// A request of a member to the fund's managers (request_words.h gives the types and statuses). A join
// request ("پیوستن") whose createdFor differs from its createdBy is an invitation.
struct FundRequest {
    qint64 id = 0;
    qint64 fundID = 0;
    QString type;                // "" when missing
    QString status;              // "" when missing
    std::optional<Json> content; // the compact content of a money request
    JalaliDate createdAt;        // the empty date when missing
    qint64 createdBy = 0;        // a user id
    std::optional<qint64> createdFor;
    std::optional<QString> response;
    std::optional<JalaliDate> respondedAt;
    std::optional<qint64> respondedBy;
};

// A row of the request list and of the user's list of join requests and invitations. The typed content of a
// money request is read from `content` with the row (parseFundRequestItem) and kept in its slot. As a report
// row it answers only "تاریخ" (its creation date); the requests list has no export.
struct FundRequestItem : FundRequest, ReportRow {
    std::shared_ptr<Fund> fund;
    std::optional<UserName> creator;
    std::optional<User> createdForUser;
    std::optional<UserName> responder;
    bool expanded = false; // local
    std::optional<DepositRequestContent> depositContent;
    std::optional<LoanRequestContent> loanContent;
    std::optional<InstallmentRequestContent> installmentContent;

    std::optional<ReportValue> columnValue(const QString& title) const override;

    friend bool operator==(const FundRequestItem& a, const FundRequestItem& b) { return sameRecord(a, b); }
};

FundRequest parseFundRequest(const Json& object);
// "fund", "creator", "createdForUser", "responder", then the FundRequest keys, then the typed content of a
// money request into its slot: a money request whose content cannot be read is a ParseError.
FundRequestItem parseFundRequestItem(const Json& object);

// The typed content of a row: the slot when filled; nothing for a row of another type (the slot stays empty);
// else read from `content` once and kept. A money row without `content` is a ParseError.
std::optional<DepositRequestContent> depositRequestContentOf(FundRequestItem& row);
std::optional<InstallmentRequestContent> installmentRequestContentOf(FundRequestItem& row);
std::optional<LoanRequestContent> loanRequestContentOf(FundRequestItem& row);

// The user's own join requests and invitations (the funds tab, whose list holds join requests only): an
// invitation to the user is one whose creator is not named (createdBy 0), or one given for another user than
// its creator; without createdFor the row is its creator's own request.
bool isJoinInvitation(const FundRequest& row);
// A fund's request list: a type "پیوستن" row made for another user than its creator, a missing createdFor
// counting as another (the manager's invitation).
bool isInvitation(const FundRequest& row);
bool isDepositOrWithdrawalRequest(const FundRequest& row);
// Whether an answered row's answer may still be changed: the present instant (Clock) is strictly before
// three days after respondedAt. False without respondedAt.
bool canEditResponse(const FundRequest& row);

// What fundRequestItemFromRequest may add to the request.
struct FundRequestItemParts {
    std::optional<DepositRequestContent> deposit{};
    std::optional<LoanRequestContent> loan{};
    std::optional<InstallmentRequestContent> installment{};
    std::optional<User> createdForUser{};
    std::shared_ptr<Fund> fund{};
    std::optional<UserName> creator{};
};
// The row of a request that has just been saved: the request's fields, the given parts, no responder.
FundRequestItem fundRequestItemFromRequest(const FundRequest& request, FundRequestItemParts parts = {});

} // namespace pelvora
