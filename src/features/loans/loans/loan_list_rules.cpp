/*
 * Decides what the menu of a loan's row offers and words the questions asked before a payment or a
 * delete. The functions keep no state and work from the row and the arguments alone, so the same
 * row gives the same answer when the menu is built and when the form is opened. The delete texts
 * form a sequence: the first question, then the second step if the loan has one.
 */
#include "features/loans/loans/loan_list_rules.h"

#include "core/l10n/date_text.h"

namespace pelvora {

LoanRowActions loanRowActions(const LoanListItem& row, AccessLevel loans) {
    LoanRowActions out;
    // A withdrawn borrower cancels the write right even at readWrite; viewing details and listing
    // installments remain.
    const bool write = loans == AccessLevel::readWrite && !row.member.withdrawalDate;
    out.payNext = write && row.nextInstallmentAmount && !isLumpSumLoan(row);
    out.settle = write && row.balance != 0;
    out.addInstallment = out.settle;
    out.editOrDetails = loans != AccessLevel::none;
    out.edit = write;
    out.remove = write;
    return out;
}

QString nextPaymentQuestion(const LoanListItem& row, const std::function<QString(qint64)>& formatMoney) {
    // The installment about to be paid is the one after those paid: 3 paid of 10 reads "4 از 10".
    const QString number = QString::number(row.paidInstallmentCount + 1) + QStringLiteral(" از ") +
                           QString::number(row.installmentCount);
    // The text brings its own leading words, so without a due date %3 vanishes from the sentence
    // cleanly.
    const QString due = row.nextInstallmentDueDate ? QStringLiteral(" و سررسید ") +
                                                         jalaliDateText(*row.nextInstallmentDueDate, false)
                                                   : QString();
    return QStringLiteral("آیا برای ثبت پرداخت قسط %1 به مبلغ %2%3 اطمینان دارید؟")
        .arg(number, formatMoney(row.nextInstallmentAmount.value_or(0)), due);
}

QString loanDeleteTitle() {
    return QStringLiteral("حذف وام");
}

QString loanDeleteQuestion() {
    return QStringLiteral("حذف وام برگشت\u200cپذیر نخواهد بود؛ آیا برای حذف این وام اطمینان دارید؟");
}

std::optional<LoanDeleteSecondStep> loanDeleteSecondStep(const LoanListItem& row) {
    const bool installments = row.installmentCount != 0;
    // Either the fee itself or just its id is enough to count as a fee.
    const bool fee = row.contribution.has_value() || row.contributionID.has_value();
    if (installments && fee)
        return LoanDeleteSecondStep{
            QStringLiteral("حذف اقساط و کارمزد وام"),
            QStringLiteral("در صورت حذف وام، تمام اقساط و کارمزد آن نیز حذف خواهد شد. آیا اطمینان دارید؟")};
    if (installments)
        return LoanDeleteSecondStep{
            QStringLiteral("حذف اقساط وام"),
            QStringLiteral("در صورت حذف وام، تمام اقساط آن نیز حذف خواهد شد. آیا اطمینان دارید؟")};
    if (fee)
        return LoanDeleteSecondStep{
            QStringLiteral("حذف کارمزد وام"),
            QStringLiteral("در صورت حذف وام، کارمزد آن نیز حذف خواهد شد. آیا اطمینان دارید؟")};
    return std::nullopt;
}

} // namespace pelvora
