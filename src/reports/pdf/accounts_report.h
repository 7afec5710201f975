#pragma once

#include "core/l10n/currency.h"
#include "model/funds/fund_account.h"
#include "model/funds/fund_account_totals.h"
#include "reports/pdf/report_canvas.h"

#include <QByteArray>
#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

namespace pelvora {

// The accounts report of the dashboard's accounts tab: the selected accounts with their bank details, and
// the tab's totals (computeTotals, the same function) in framed boxes.
struct AccountsReport {
    Currency currency = Currency::rial;
    QString fundName;
    QList<FundAccount> accounts; // the selected ones, in the tab's order
};

// What is printed, every text made: pure.
struct AccountsReportContent {
    QStringList heading;     // along the right-to-left line: program, fund, print date, "حساب‌ها"
    QStringList tableHeader; // from the right: title, bank, card, account number, IBAN
    QList<QStringList> accountRows; // the same order
    struct Box {
        QString title;
        QString total;
        QList<std::pair<QString, QString>> lines; // label, value
        bool framedLines = false;                 // the balance box: both rows framed, taller labels
        int emptyRows = 0; // the expense box: blank rows so that it is as tall as the others
    };
    QList<std::pair<Box, Box>> boxLines; // each line: the box at the right, then the one at the left
};
AccountsReportContent accountsReportContent(const AccountsReport& report, const QString& printDate);

// One account's row: "IR" + the IBAN's digits, the account number, the card in groups of four, the bank's
// name, the title; empty texts where a value is absent.
QStringList accountsReportRow(const FundAccount& account);

void paintAccountsReport(QPagedPaintDevice& device, const AccountsReport& report);
ReportPainter accountsReportPainter(AccountsReport report);
QByteArray buildAccountsReportPdf(const AccountsReport& report, const QPageLayout& format);

inline const QString accountsReportFileName = QStringLiteral("pelvora_hesab.pdf");
// The report's title, as its PDF carries it.
inline const QString accountsReportTitle = QStringLiteral("حساب‌ها");

// The report page: "پیش‌نمایش چاپ حساب‌ها" over the viewer.
QWidget* makeAccountsReportPage(AccountsReport report);

} // namespace pelvora
