#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "core/session/fund_permissions.h"
#include "model/loans/loan.h"
#include "model/members/member_brief.h"
#include "model/requests/fund_request.h"
#include "model/requests/request_contents.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// The pure half of the three request forms: titles, the values the fields start with, the compact content
// that saving sends, and the row a new request becomes.

QString depositRequestFormTitle(bool isNew, bool withdrawal);
QString installmentRequestFormTitle(bool isNew);
QString loanRequestFormTitle(bool isNew);
// "واریز کننده" / "برداشت کننده", the words joined by a hair space.
QString depositRequestMemberLabel(bool withdrawal);

// What the fields hold: the chosen members and the texts as typed (the amount as formatted money, the
// date "yyyy/mm/dd").
struct RequestFormValues {
    QList<MemberBrief> members;
    QString amount;
    QString paymentDate;
    QList<JalaliDate> months; // deposits: empty, or (first, last)
    QString trackingCode;
    QString description;
    std::optional<MemberLoan> loan; // installments
    bool emergency = false;         // loans
};

// A new form: no member, today's date, everything else empty.
RequestFormValues newRequestFormValues(const JalaliDate& today);
// `fillDepositRequestForm`, `fillInstallmentRequestForm`, `fillLoanRequestForm`: from the request's content
// (the absolute amount of a deposit-kind content).
RequestFormValues depositRequestFormValues(const DepositRequestContent& content, Currency currency);
RequestFormValues installmentRequestFormValues(const InstallmentRequestContent& content, Currency currency);
RequestFormValues loanRequestFormValues(const LoanRequestContent& content, Currency currency);

// "مبلغ کل": the amount times the member count; empty while the amount is empty or unreadable, or the
// total does not fit.
QString requestTotalText(Currency currency, const QString& amount, int memberCount);

// The contents that saving sends: the amount read with parseMoneyText (negated for a withdrawal), dates at
// 12:00:00, trimmed texts or none; a withdrawal has no date, months or tracking code. An installment keeps
// the installment id it had (none for a new request).
DepositRequestContent buildDepositRequestContent(const RequestFormValues& values, bool withdrawal);
InstallmentRequestContent buildInstallmentRequestContent(const RequestFormValues& values,
                                                         std::optional<qint64> installmentId);
LoanRequestContent buildLoanRequestContent(const RequestFormValues& values);

// The row of a request just created: pending, created now by the user, with its content; the creator "شما"
// in the manager view (requests access read or readWrite), none in the own view.
struct NewRequestRowParts {
    qint64 id = 0;
    QString type;
    JalaliDate now;
    std::optional<qint64> userId;
    FundPermissions permissions;
};
FundRequestItem newRequestRow(const NewRequestRowParts& parts, std::optional<DepositRequestContent> deposit,
                              std::optional<LoanRequestContent> loan,
                              std::optional<InstallmentRequestContent> installment);
// A changed request: the row with its new content.
FundRequestItem changedRequestRow(FundRequestItem row, std::optional<DepositRequestContent> deposit,
                                  std::optional<LoanRequestContent> loan,
                                  std::optional<InstallmentRequestContent> installment);

} // namespace pelvora
