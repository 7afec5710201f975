#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/audit_fields.h"
#include "model/common/record_identity.h"
#include "model/common/report_row.h"
#include "model/common/shared_optional.h"
#include "model/funds/fund_account_ref.h"
#include "model/loans/loan.h"
#include "model/members/member_ref.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// One installment of a loan. Paid when it has a payment date. The due date is a plain date; the payment date
// is an instant.
struct Installment {
    qint64 id = 0;
    qint64 fundID = 0;
    qint64 loanID = 0;
    qint64 amount = 0;
    std::optional<JalaliDate> dueDate;
    std::optional<JalaliDate> paymentDate;
    std::optional<QString> trackingCode;
    std::optional<QString> description;
};

// The loan as embedded in an installment row (the same for all its installments).
struct InstallmentLoanRow {
    std::optional<qint64> installmentsFundAccountID;
    std::optional<FundAccountRef> installmentsFundAccount;
    qint64 memberID = 0;
    MemberRef member;
    qint64 amount = 0;
    int installmentCount = 0;
};

// A row of the installments list (no audit fields: only the details show them). Equal by id; a row with id 0
// only to itself.
struct InstallmentListItem : Installment, ReportRow {
    int number = 0; // position in the loan's schedule, from 1
    // Held once for all the rows of the loan read alike.
    SharedValue<InstallmentLoanRow> loan;
    // Set by the installment form when its save also changed other installments (the list reloads).
    bool changedOtherInstallments = false;

    // The report columns of the list (loan_report_columns.cpp).
    std::optional<ReportValue> columnValue(const QString& title) const override;

    friend bool operator==(const InstallmentListItem& a, const InstallmentListItem& b) {
        return sameRecord(a, b);
    }
};

// The loan of one installment's details.
struct InstallmentLoanRef {
    std::optional<qint64> installmentsFundAccountID;
    qint64 memberID = 0;
    MemberRef member;
    QString type;
    qint64 amount = 0;
};

// The reply to the GET of one installment, with the installments of the loan that follow it.
struct InstallmentDetails : Installment {
    InstallmentLoanRef loan;
    std::optional<QList<ScheduledInstallment>> nextInstallments;
    AuditFields audit;
};

struct InstallmentStatistics {
    qint64 count = 0;
    qint64 amount = 0;
    friend bool operator==(const InstallmentStatistics&, const InstallmentStatistics&) = default;
};

// How the installments list marks a row.
enum class DueDateStatus { done, notArrived, arrived, passed };

// No status without a due date; `done` when paid; otherwise today (Clock's local date) against the due date,
// by day and then by time of day (a missing time counts as 00:00).
std::optional<DueDateStatus> installmentDueStatus(const Installment& row);

// ---- readers ----
InstallmentListItem parseInstallmentListItem(const Json& object);
// `installment` is data.installment, `data` the object beside it (for "nextInstallments").
InstallmentDetails parseInstallmentDetails(const Json& data);
InstallmentLoanRow parseInstallmentLoanRow(const Json& object);
InstallmentLoanRef parseInstallmentLoanRef(const Json& object);
InstallmentStatistics parseInstallmentStatistics(const Json& object);

// ---- writers ----
// "id", "fundID", "loanID" (each only when not 0), "amount", then "dueDate", "paymentDate", "trackingCode",
// "description" (each only when present).
Json toJson(const Installment& installment);

// The row the installment form returns after a save.
InstallmentListItem makeInstallmentListItem(const Installment& installment, InstallmentLoanRow loanRow,
                                            int number, bool changedOtherInstallments = false);

} // namespace pelvora
