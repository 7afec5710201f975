// The reports' readers of fuzzed records: every column of every list's rows as a report cell, the member
// report's texts and picture boxes, the member PDF's statistics and the accounts report, in rials and tomans.

#include "fuzz_input.h"
#include "screen_records.h"

#include "reports/export/list_export_modes.h"
#include "reports/member_report/member_pdf_page.h"
#include "reports/member_report/member_report_formatter.h"
#include "reports/member_report/member_report_picture.h"
#include "reports/pdf/accounts_report.h"
#include "reports/rows/report_rows.h"

namespace {

// Goes column by column: the column's reader is looked up once by its title, then called with each
// row index from 0 to size - 1. With no rows the titles are still looked up, but no cell is made.
void readCells(const pelvora::ReportRows& rows, pelvora::ExportList list, pelvora::Currency currency) {
    using namespace pelvora;
    for (const QString& title : fullColumnList(list)) {
        const ReportColumnValues values = rows.column(title);
        for (int i = 0; i < rows.size(); ++i) {
            // A cell with no value is not skipped. The empty optional goes on to reportCellText
            // and reportValueIsFigure, so both have to accept a missing value.
            const std::optional<ReportValue> value = values(i);
            (void)reportValueIsFigure(value, reportCellText(value, currency));
        }
    }
}

} // namespace

// Nothing here catches an exception. ParseError is swallowed while the records are read, so
// whatever a report function throws afterwards leaves the target and ends the run.
PELVORA_FUZZ_TARGET(report_rows) {
    using namespace pelvora;
    const fuzz::ScreenRecords r = fuzz::screenRecordsOf(fuzz::bytesOf(data, size));
    // One report serves all member rows, whichever member it was read from. Without a readable one
    // the empty report takes its place, so the member texts and pictures are still made.
    const MemberReport report = r.memberReport.value_or(makeEmptyMemberReport());
    for (const Currency currency : {Currency::rial, Currency::toman}) {
        readCells(ReportRows::of(r.deposits), ExportList::deposit, currency);
        readCells(ReportRows::of(r.incomeExpenses), ExportList::incomeExpense, currency);
        readCells(ReportRows::of(r.installments), ExportList::installment, currency);
        readCells(ReportRows::of(r.loans), ExportList::loan, currency);
        readCells(ReportRows::of(r.turns), ExportList::loanTurn, currency);
        readCells(ReportRows::of(r.members), ExportList::member, currency);
        // The same member rows go through a second column list. They are not filtered by whether
        // the member has withdrawn.
        readCells(ReportRows::of(r.members), ExportList::withdrawnMember, currency);
        readCells(ReportRows::of(r.transfers), ExportList::transfer, currency);

        MemberReportFormatterDeps deps;
        deps.currency = [currency] { return currency; };
        // A fixed count of 2 keeps the text dependent on the input alone.
        deps.deferredDepositCount = [](const MemberListItem&, const JalaliDate&) { return std::optional(2); };
        const MemberReportFormatter formatter(deps);
        for (const MemberListItem& row : r.members) {
            (void)formatter.memberReportText(QStringLiteral("صندوق"), row, report);
            (void)formatter.memberReportShortText(QStringLiteral("صندوق"), row);
            // Covers an absent count and a count of 3. With the two currencies that makes four
            // pictures for each member row.
            for (const std::optional<int> deferred : {std::optional<int>(), std::optional<int>(3)})
                (void)memberReportPicture(
                    {QStringLiteral("صندوق"), std::nullopt, row, report, currency, deferred});
        }
        for (const MemberReportLoan& loan : report.lastOrdinaryLoans + report.lastEmergencyLoans) {
            (void)formatter.memberLoanText(loan);
            (void)memberLoanRows(loan, JalaliDate(1403, 7, 9), currency);
        }
        if (r.memberStatistics)
            (void)memberStatisticsRows(*r.memberStatistics, currency);
        for (const MemberAbstract& member : r.memberAbstracts) {
            (void)memberPdfTitle(member);
            (void)memberPdfFileName(member);
        }
        for (const FundAccount& account : r.accounts)
            (void)accountsReportRow(account);
        (void)accountsReportContent({currency, QStringLiteral("صندوق"), r.accounts},
                                    QStringLiteral("1403/07/09"));
    }
    return 0;
}
