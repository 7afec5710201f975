/*
 * Turns a member row and its report into a long text, a short text or a PNG. The texts are built
 * by appending: most pieces bring their own leading line break, so a piece can be left out without
 * leaving an empty line. The long text and the picture follow the same rules for deposits and
 * loans, the picture's being in memberReportPicture, so a change to one usually belongs in the
 * other too. Currency and overdue-deposit count come through the callbacks in deps_, and either
 * may be empty.
 */
#include "reports/member_report/member_report_formatter.h"

#include "api/funds/fund_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "core/base/di_container.h"
#include "core/l10n/date_text.h"
#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "reports/member_report/member_report_picture.h"
#include "reports/member_report/member_report_texts.h"
#include "ui_kit/feedback/kit_texts.h"

namespace pelvora {

namespace texts = member_report_texts;

namespace {

// The right-to-left mark gives a line that starts with a digit or a rule a right-to-left start.
// These constants build on each other, so their order matters: kSeparator and kFiller need
// kNewline and kRlm initialised first.
const QString kRlm = QString(QChar(0x200F));
const QString kNewline = QStringLiteral("\n");
const QString kSeparator = kNewline + kRlm + QString(11, QChar(0x2500)) + kNewline;
const QString kDash = QStringLiteral(" ") + QChar(0x2500) + QStringLiteral(" ");
const QString kFiller = kNewline + kRlm + QStringLiteral("─ ─ ─ ─ ─ ─");
const QString kColon = QStringLiteral(": ");

QString dateP(const JalaliDate& date) {
    return toPersianDigits(jalaliDateText(date, false));
}

QString countP(qint64 count) {
    return toPersianDigits(QString::number(count));
}

// Starts with the line break, so callers append the result directly and add none of their own.
QString line(const QString& label, const QString& value) {
    return kNewline + label + kColon + value;
}

} // namespace

MemberReportFormatterDeps MemberReportFormatterDeps::fromContainer() {
    DiContainer& c = DiContainer::instance();
    MemberReportFormatterDeps deps;
    // The lambdas hold shared pointers, which keep the use cases alive as long as the callbacks
    // exist.
    const std::shared_ptr<GetCurrencyUseCase> currency = c.get<GetCurrencyUseCase>();
    deps.currency = [currency] { return (*currency)(); };
    const std::shared_ptr<GetDeferredDepositCountUseCase> deferred = c.get<GetDeferredDepositCountUseCase>();
    deps.deferredDepositCount = [deferred](const MemberListItem& row, const JalaliDate& month) {
        return (*deferred)(row, month);
    };
    return deps;
}

MemberReportFormatter::MemberReportFormatter(MemberReportFormatterDeps deps) : deps_(std::move(deps)) {}

// Asked anew at each call, so a changed currency setting shows in the next text without a new
// formatter.
Currency MemberReportFormatter::currency() const {
    return deps_.currency ? deps_.currency() : Currency::rial;
}

std::optional<int> MemberReportFormatter::deferredDepositCount(const MemberListItem& row,
                                                               const JalaliDate& month) const {
    return deps_.deferredDepositCount ? deps_.deferredDepositCount(row, month) : std::nullopt;
}

QString MemberReportFormatter::money(qint64 rials) const {
    return formatMoney(currency(), rials);
}

QString memberFullName(const MemberListItem& row) {
    return row.profile ? row.profile->firstName + QLatin1Char(' ') + row.profile->lastName : QString();
}

MemberRowStatistics rowFigures(const MemberListItem& row) {
    return row.statistics.value_or(MemberRowStatistics{});
}

// deposit, the last deposit month when known, loan balance, overdue installments; the first without "\n".
QString MemberReportFormatter::figureLines(const MemberListItem& row) const {
    // A row without statistics gives zeros here, so the deposit, balance and overdue lines still
    // appear.
    const MemberRowStatistics figures = rowFigures(row);
    QString text = texts::deposit + kColon + money(figures.deposit);
    if (figures.lastDepositForDateTo)
        text += line(texts::lastDepositMonth, toPersianDigits(monthText(*figures.lastDepositForDateTo)));
    text += line(texts::loanBalance, money(figures.loanBalance));
    text += line(texts::overdueInstallments, countP(figures.deferredInstallmentCount));
    return text;
}

QString MemberReportFormatter::memberReportShortText(const QString& fundName,
                                                     const MemberListItem& row) const {
    return fundName + kNewline + memberFullName(row) + kNewline + figureLines(row);
}

QString MemberReportFormatter::memberReportText(const QString& fundName, const MemberListItem& row,
                                                const MemberReport& report) const {
    QString text = fundName + kSeparator + memberFullName(row) + kNewline + texts::membershipNumber +
                   QLatin1Char(' ') + countP(row.membershipNumber) + kSeparator + figureLines(row);
    // Appends to text by reference, so the order of the calls below is the order of the sections.
    // An empty list adds nothing, not even its heading.
    const auto depositLines = [&](const QString& heading, const QList<MemberReportDeposit>& deposits,
                                  bool withMonths) {
        if (deposits.isEmpty())
            return;
        text += kSeparator + heading;
        for (const MemberReportDeposit& d : deposits) {
            text +=
                kNewline + kRlm + formatMoneyMagnitude(currency(), d.amount) + kDash + dateP(d.paymentDate);
            // Only the first and last entries of forDate are used, so the range is right only if
            // the list is in month order.
            if (withMonths && d.forDate && !d.forDate->isEmpty())
                text += QStringLiteral(" (") + texts::forMonths + QLatin1Char(' ') +
                        toPersianDigits(monthRangeText(d.forDate->first(), d.forDate->last())) +
                        QLatin1Char(')');
        }
        // One deposit gives two filler lines (i = 1 and 2); three or more give none, and a longer
        // list is printed in full.
        for (qsizetype i = deposits.size(); i < 3; ++i)
            text += kFiller;
    };
    depositLines(texts::lastDeposits, report.lastDeposits, true);
    depositLines(texts::lastWithdrawals, report.lastWithdrawals, false);
    // Only the first loan of the list is printed. No line break is needed after the heading
    // because memberLoanText starts with one.
    if (!report.lastOrdinaryLoans.isEmpty())
        text += kSeparator + texts::lastOrdinaryLoan + memberLoanText(report.lastOrdinaryLoans.first());
    if (!report.lastEmergencyLoans.isEmpty())
        text += kSeparator + texts::lastEmergencyLoan + memberLoanText(report.lastEmergencyLoans.first());
    text += kSeparator + texts::reportDate + QLatin1Char(' ') + dateP(report.reportDate);
    return text;
}

QString MemberReportFormatter::memberLoanText(const MemberReportLoan& loan) const {
    QString text =
        line(kit_texts::amount, money(loan.amount)) + line(texts::lendingDate, dateP(loan.lendingDate));
    // A zero balance ends the text here: amount, lending date and settlement date are all that a
    // settled loan shows.
    if (loan.balance == 0) {
        const QString settledOn =
            loan.lastInstallmentPaymentDate ? dateP(*loan.lastInstallmentPaymentDate) : texts::noDate;
        return text + line(texts::settled, settledOn);
    }
    text += line(texts::loanBalance, money(loan.balance));
    text += line(texts::overdueInstallments, countP(loan.deferredInstallmentCount));
    QString paid = countP(loan.paidInstallmentCount);
    // With 3 of 12 installments paid both numbers appear; with 12 of 12 and a balance still open,
    // only the 12.
    if (loan.paidInstallmentCount < loan.installmentCount)
        paid += texts::of + countP(loan.installmentCount);
    text += line(texts::paidInstallments, paid);
    // A next installment equal to the balance would repeat the balance line, so it is dropped
    // together with its due date. Balance 900 and next 300 print both amounts; balance 300 and
    // next 300 print only the balance.
    if (loan.nextInstallmentAmount && *loan.nextInstallmentAmount != loan.balance) {
        text += line(texts::nextInstallmentAmount, money(*loan.nextInstallmentAmount));
        if (loan.nextInstallmentDueDate)
            text += line(texts::nextInstallmentDue, dateP(*loan.nextInstallmentDueDate));
    }
    // Still printed when the next installment was dropped above, as that amount is set; then it is
    // the only due date shown. The label comes from finalDueLabel, which the picture uses too.
    if (loan.lastInstallmentDueDate && loan.nextInstallmentAmount)
        text += line(finalDueLabel(loan), dateP(*loan.lastInstallmentDueDate));
    return text;
}

QByteArray MemberReportFormatter::buildMemberReportImage(const QString& fundName,
                                                         const std::optional<QByteArray>& logo,
                                                         const MemberListItem& row,
                                                         const MemberReport& report) const {
    // The overdue-deposit count is asked for at the report date, not today. The currency is read
    // once here, so all amounts in the picture share it. An encoding error thrown by
    // renderMemberReportPng passes through to the caller.
    const MemberReportPicture picture = memberReportPicture(
        {fundName, logo, row, report, currency(), deferredDepositCount(row, report.reportDate)});
    return renderMemberReportPng(picture);
}

} // namespace pelvora
