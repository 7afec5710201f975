#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/members/member_brief.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// The compact contents of money requests, with one-letter keys. The members are sent apart ("memberIDs"), so
// the writers leave "m" out.

// One member inside a content; every key is required.
struct RequestMemberRef {
    qint64 id = 0;               // "i"
    qint64 membershipNumber = 0; // "n"
    QString firstName;           // "f"
    QString lastName;            // "l"
    friend bool operator==(const RequestMemberRef&, const RequestMemberRef&) = default;
};

// A deposit ("واریز") or withdrawal ("برداشت") request: the same amount for every member. A withdrawal stores
// its amount negated and has no payment date, months or tracking code.
struct DepositRequestContent {
    QList<RequestMemberRef> members; // at least one
    qint64 amount = 0;               // rials, per member
    std::optional<JalaliDate> paymentDate;
    std::optional<QList<JalaliDate>> months; // the first and last month of the range
    std::optional<QString> trackingCode;
    std::optional<QString> description;
};

// The payment of an installment ("قسط"); installmentID comes from the reply that created the request.
struct InstallmentRequestContent {
    std::optional<qint64> installmentID;
    qint64 loanID = 0;
    RequestMemberRef member;
    qint64 amount = 0;
    JalaliDate paymentDate; // at 12:00
    std::optional<QString> trackingCode;
    std::optional<QString> description;
};

// A loan ("وام") for one member.
struct LoanRequestContent {
    RequestMemberRef member;
    QString loanType; // "عادی" or "اضطراری"
    qint64 amount = 0;
    std::optional<QString> description;
};

RequestMemberRef parseRequestMemberRef(const Json& object);
DepositRequestContent parseDepositRequestContent(const Json& object);
InstallmentRequestContent parseInstallmentRequestContent(const Json& object);
LoanRequestContent parseLoanRequestContent(const Json& object);

// "a", "p", "f", "t", "d"; the optional keys only when present.
Json toJson(const DepositRequestContent& content);
// "l", "a", "p", "t", "d".
Json toJson(const InstallmentRequestContent& content);
// "y", "a", "d".
Json toJson(const LoanRequestContent& content);

// A MemberBrief with the ref's id, number and name: no user, leader or withdrawal date, no permissions.
MemberBrief memberBriefFromRequestRef(const RequestMemberRef& ref);
// The ref of each member, in order.
QList<RequestMemberRef> requestMemberRefsFromMembers(const QList<MemberBrief>& members);
// First name, a blank, last name.
QString requestMemberFullName(const RequestMemberRef& ref);
// The first member's name, then for two or more members " و ", the number of the others and " عضو دیگر".
// An empty list gives the empty text.
QString requestMembersText(const QList<RequestMemberRef>& members);

} // namespace pelvora
