#pragma once

#include "core/base/json_kit.h"
#include "core/l10n/jalali_date.h"
#include "model/common/audit_fields.h"
#include "model/common/person_name.h"
#include "model/common/record_identity.h"
#include "model/common/report_row.h"
#include "model/common/shared_optional.h"
#include "model/funds/fund_account_ref.h"
#include "model/members/member_ref.h"

#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// A loan as the server keeps it. Settled when its balance is 0.
struct Loan {
    qint64 id = 0;
    qint64 fundAccountID = 0;             // pays the loan out
    qint64 installmentsFundAccountID = 0; // receives the installments
    qint64 memberID = 0;                  // the borrower
    QString type;                         // loanwords::ordinary or loanwords::emergency
    qint64 amount = 0;
    qint64 balance = 0;
    int installmentCount = 0;
    std::optional<qint64> contributionID; // the income row that books the fee
    JalaliDate lendingDate;
    std::optional<QString> trackingCode;
    std::optional<QString> description;
};

// The fee of a loan as booked.
struct LoanContribution {
    qint64 fundAccountID = 0;
    qint64 amount = 0;
    friend bool operator==(const LoanContribution&, const LoanContribution&) = default;
};

// A row of the loan list (no audit fields: only the details show them). Equal by id; a row with id 0 only to
// itself.
struct LoanListItem : Loan, ReportRow {
    SharedOptional<FundAccountRef> fundAccount; // held once for all the rows that name the account
    MemberRef member;
    std::optional<LoanContribution> contribution;
    int paidInstallmentCount = 0;
    int deferredInstallmentCount = 0; // unpaid and due before today
    // The loan's next unpaid installment.
    std::optional<qint64> nextInstallmentID;
    std::optional<qint64> nextInstallmentAmount;
    std::optional<JalaliDate> nextInstallmentDueDate;
    std::optional<JalaliDate> lastInstallmentDueDate;
    std::optional<JalaliDate> lastInstallmentPaymentDate; // for a settled loan, its settlement date

    // The report columns of the list (loan_report_columns.cpp).
    std::optional<ReportValue> columnValue(const QString& title) const override;

    friend bool operator==(const LoanListItem& a, const LoanListItem& b) { return sameRecord(a, b); }
};

// One installment of a loan's schedule; id 0 for one the server has not stored yet.
struct LoanInstallment {
    qint64 id = 0;
    qint64 amount = 0;
    std::optional<JalaliDate> dueDate;
    bool paid = false; // never sent
};

// An installment as the installment calls pass it around; id 0 for one not stored yet.
struct ScheduledInstallment {
    qint64 id = 0;
    qint64 amount = 0;
    std::optional<JalaliDate> dueDate;
};

// The reply to the GET of one loan.
struct LoanDetails : Loan {
    MemberRef member;
    std::optional<LoanContribution> contribution;
    QList<LoanInstallment> installments; // in the order received
    AuditFields audit;
};

// The short form of one loan.
struct LoanSummary {
    std::optional<qint64> installmentsFundAccountID;
    QString type;
    qint64 amount = 0;
    PersonName member;
};

// A row of one member's loans (the member-loan picker). Equal by id; id 0 only to itself.
struct MemberLoan {
    qint64 id = 0;
    qint64 installmentsFundAccountID = 0;
    QString type;
    qint64 amount = 0;
    qint64 balance = 0;
    JalaliDate lendingDate;

    friend bool operator==(const MemberLoan& a, const MemberLoan& b) { return sameRecord(a, b); }
};

struct LoanStatistics {
    qint64 count = 0;
    qint64 amount = 0;
    qint64 balance = 0;
    friend bool operator==(const LoanStatistics&, const LoanStatistics&) = default;
};

// ---- readers (of the objects under `data`) ----
LoanListItem parseLoanListItem(const Json& object);
LoanDetails parseLoanDetails(const Json& object);
LoanContribution parseLoanContribution(const Json& object);
LoanInstallment parseLoanInstallment(const Json& object);
ScheduledInstallment parseScheduledInstallment(const Json& object);
LoanSummary parseLoanSummary(const Json& object);
MemberLoan parseMemberLoan(const Json& object);
LoanStatistics parseLoanStatistics(const Json& object);

// ---- writers ----
// "id" (only when not 0), "fundAccountID", "installmentsFundAccountID", "memberID", "type", "amount",
// "contributionID" (when present), "lendingDate", "trackingCode" and "description" (when present).
Json toJson(const Loan& loan);
// "id" only when not 0, "amount", "dueDate" only when present; `paid` is never sent.
Json toJson(const LoanInstallment& installment);
Json toJson(const ScheduledInstallment& installment);

// ---- functions of the loan screens ----

// The optional row fields of makeLoanListItem.
struct LoanRowExtras {
    int deferredInstallmentCount = 0;
    std::optional<qint64> nextInstallmentID;
    std::optional<qint64> nextInstallmentAmount;
    std::optional<JalaliDate> nextInstallmentDueDate;
    std::optional<JalaliDate> lastInstallmentDueDate;
};

// The row the loan form returns after a save: the loan's own fields and the given row fields.
LoanListItem makeLoanListItem(const Loan& loan, std::optional<FundAccountRef> fundAccount, MemberRef member,
                              std::optional<LoanContribution> contribution, int paidInstallmentCount,
                              std::optional<JalaliDate> lastInstallmentPaymentDate,
                              const LoanRowExtras& extras = {});
// The Loan part of a row, balance and installment count replaced when given.
Loan loanOfListItem(const LoanListItem& row, std::optional<qint64> balance = std::nullopt,
                    std::optional<int> installmentCount = std::nullopt);
// A fresh row from the row's loan (balance and count replaced when given) and its own row fields.
LoanListItem copyLoanListItem(const LoanListItem& row, std::optional<qint64> balance = std::nullopt,
                              std::optional<int> installmentCount = std::nullopt);
// One installment, and either settled or the next installment at least the whole amount.
bool isLumpSumLoan(const LoanListItem& row);
// "3 از 12": the paid installments of the row's installments.
QString paidInstallmentsText(const LoanListItem& row);

} // namespace pelvora
