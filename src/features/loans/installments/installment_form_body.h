#pragma once

#include "core/l10n/currency.h"
#include "model/loans/installment.h"
#include "model/loans/loan.h"
#include "model/members/member_brief.h"
#include "model/requests/request_contents.h"

#include <QList>
#include <QString>

#include <optional>

// The pure half of the installment form: the field texts from a loaded record (and the request being
// approved), the installment from the field texts, and the row the form closes with.
namespace pelvora {

struct InstallmentFormValues {
    std::optional<MemberBrief> member;
    std::optional<MemberLoan> loan;
    QString amount, dueDate, paymentDate, trackingCode, description;
};

// The borrower and the loan of a loaded record: the member with its number, withdrawal date and name; the
// loan with its installments account (0 when absent), type and amount, balance 0, the placeholder lending
// date 0000/01/01.
MemberBrief installmentBorrower(const InstallmentDetails& details);
MemberLoan installmentLoan(const InstallmentDetails& details);

// The fill: amount, payment date and tracking code from the request when one is approved (the description
// always from the record); empty values "—" on a read-only form.
InstallmentFormValues installmentFormFill(const InstallmentDetails& details,
                                          const std::optional<InstallmentRequestContent>& request,
                                          Currency currency, bool readOnly);

// The installment of the fields: the amount read from its text, the due date as a day, the payment date at
// 12:00:00, the trimmed texts (none when empty). Throws FormatError or std::out_of_range for a text that
// cannot be read.
Installment installmentOfForm(const InstallmentFormValues& values, qint64 id);

// The row the form closes with: the saved installment, the row's number and loan (without a row, or with
// a row that only names the installment, the loan made of the chosen loan and member), and whether other
// installments changed.
InstallmentListItem installmentSavedRow(const Installment& saved,
                                        const std::optional<InstallmentListItem>& row,
                                        const std::optional<MemberLoan>& loan,
                                        const std::optional<MemberBrief>& member, bool changedOthers);

} // namespace pelvora
