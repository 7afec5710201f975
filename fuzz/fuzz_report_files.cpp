// The writers over fuzzed records: each list's rows (at most 120) as an Excel workbook (read back from its
// file) and a PDF list report, the accounts report, the member report's PDF page and its picture. The
// workbook writer's refusal is ExcelWriteError.

#include "fuzz_input.h"
#include "gui_application.h"
#include "screen_records.h"

#include "reports/excel/excel_workbook.h"
#include "reports/export/list_export_modes.h"
#include "reports/member_report/member_pdf_page.h"
#include "reports/member_report/member_report_picture.h"
#include "reports/pdf/accounts_report.h"
#include "reports/pdf/list_report.h"
#include "reports/pdf/list_report_pdf.h"

#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Decodes the input into records and sends them through the Excel, PDF and picture writers. Each
// list goes through writeList, which makes a workbook and a PDF from the same rows and columns and
// checks only how each file begins. The accounts and member reports follow, with their results
// discarded. All the lists share one temporary folder, which is removed when the target returns.
constexpr qsizetype writtenRows = 120;

template <class T>
void writeList(const QList<T>& items, pelvora::ExportList list, pelvora::Currency currency,
               const QString& folder) {
    using namespace pelvora;
    // An empty list produces no files, so neither writer is tried with zero rows from here.
    if (items.isEmpty())
        return;
    const ReportRows rows = ReportRows::of(items.mid(0, writtenRows));
    QStringList columns = fullColumnList(list);
    // mid() keeps a shorter list whole. The workbook gets up to 26 columns and the PDF the first 8
    // of those.
    columns = columns.mid(0, 26);

    ExcelExportInput excel;
    excel.columns = columns;
    excel.fileSlug = QStringLiteral("fuzz");
    excel.filterText = QStringLiteral("فیلتر");
    excel.fundName = QStringLiteral("صندوق");
    excel.title = QStringLiteral("گزارش");
    excel.rows = rows;
    excel.highlightAmounts = currency == Currency::toman;
    const QString path = folder + QStringLiteral("/list.xlsx");
    // Every list writes to the same path, so the file is read back before the next call replaces
    // it. A refusal skips the check, and the PDF is still built.
    fuzz::tolerate<ExcelWriteError>([&] {
        writeExcelWorkbook(path, excel, currency, QDateTime::fromSecsSinceEpoch(1714380000, Qt::UTC));
        QFile written(path);
        // A workbook is a ZIP archive, which begins with "PK"; an empty or one-byte file fails
        // too. The abort is no exception, so tolerate cannot swallow it.
        if (!written.open(QIODevice::ReadOnly) || !written.read(2).startsWith("PK"))
            std::abort(); // the writer said it wrote a workbook
    });

    ListReport report;
    report.currency = currency;
    report.fundName = excel.fundName;
    report.title = excel.title;
    report.fileSlug = excel.fileSlug;
    report.filterText = excel.filterText;
    report.columns = columns.mid(0, 8);
    report.rows = rows;
    const QByteArray pdf =
        buildListReportPdf(report, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    if (!pdf.startsWith("%PDF"))
        std::abort();
}

} // namespace

PELVORA_FUZZ_TARGET(report_files) {
    using namespace pelvora;
    // Qt needs a QGuiApplication before it can handle fonts and draw text, so this comes before
    // any report.
    fuzz::ensureGuiApplication();
    const fuzz::ScreenRecords r = fuzz::screenRecordsOf(fuzz::bytesOf(data, size));
    const QTemporaryDir folder;
    if (!folder.isValid())
        return 0;
    // The input's length picks the currency: 10 bytes give rials, 11 give tomans. One input
    // therefore tries only one of them.
    const Currency currency = size % 2 == 0 ? Currency::rial : Currency::toman;
    writeList(r.deposits, ExportList::deposit, currency, folder.path());
    writeList(r.incomeExpenses, ExportList::incomeExpense, currency, folder.path());
    writeList(r.installments, ExportList::installment, currency, folder.path());
    writeList(r.loans, ExportList::loan, currency, folder.path());
    writeList(r.turns, ExportList::loanTurn, currency, folder.path());
    writeList(r.members, ExportList::member, currency, folder.path());
    writeList(r.transfers, ExportList::transfer, currency, folder.path());
    if (!r.accounts.isEmpty())
        (void)buildAccountsReportPdf(
            {currency, QStringLiteral("صندوق"), r.accounts.mid(0, writtenRows)},
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // Both tests guard the dereference and first(), which need a value and a non-empty list.
    if (r.memberStatistics && !r.memberAbstracts.isEmpty())
        (void)buildMemberReportPdf({QStringLiteral("صندوق"), r.memberAbstracts.first(), *r.memberStatistics,
                                    currency, JalaliDate(1403, 7, 9), std::nullopt});
    if (!r.members.isEmpty()) {
        // Without a decoded report the picture is drawn from an empty one, so any input with a
        // member reaches the renderer.
        const MemberReport report = r.memberReport.value_or(makeEmptyMemberReport());
        (void)renderMemberReportPng(memberReportPicture(
            {QStringLiteral("صندوق"), std::nullopt, r.members.first(), report, currency, 1}));
    }
    return 0;
}
