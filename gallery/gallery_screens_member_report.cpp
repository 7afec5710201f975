// Gallery states of the member report: the share menu, the stale dialog, the report picture, the PDF page.
#include "core/net/fire_and_forget.h"
#include "core/platform/url_opener.h"
#include "gallery_states.h"
#include "reports/member_report/member_pdf_report.h"
#include "reports/member_report/member_report_formatter.h"
#include "reports/member_report/member_report_share.h"
#include "reports/member_report/report_picture_folder.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/screen_title_bar.h"

#include <QDir>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelvora::gallery {

namespace {

// The member row handed to both the share sheet and the report picture. Its loan balance of
// 11,000,000 is the sum of the two loan balances in demoReport, 9,000,000 and 2,000,000, so change
// them together.
MemberListItem reportMemberRow() {
    MemberListItem row;
    row.id = 103;
    row.fundID = 1;
    row.membershipNumber = 14;
    // The profile, and the user below, must be given a value before the arrow reaches into them,
    // as they start out empty.
    row.profile = MemberProfile{};
    row.profile->firstName = QStringLiteral("مریم");
    row.profile->lastName = QStringLiteral("احمدی");
    row.user = User{};
    row.user->mobile = 989121234567;
    MemberRowStatistics figures;
    figures.deposit = 42500000;
    figures.lastDepositForDateTo = JalaliDate(1403, 5, 31);
    figures.loanBalance = 11000000;
    figures.deferredInstallmentCount = 2;
    row.statistics = figures;
    return row;
}

MemberReport demoReport(bool full) {
    MemberReport report;
    report.reportDate = JalaliDate(1403, 7, 9, ClockTime{10, 30, 0});
    // Stopping here leaves just the report date and empty lists, which is the report of a member
    // with no history.
    if (!full)
        return report;
    // The three deposits cover the different date lists: the same date twice, two different dates,
    // and no list at all.
    report.lastDeposits = {
        {2500000, JalaliDate(1403, 7, 1), QList<JalaliDate>{JalaliDate(1403, 7, 1), JalaliDate(1403, 7, 1)}},
        {5000000, JalaliDate(1403, 6, 2), QList<JalaliDate>{JalaliDate(1403, 5, 1), JalaliDate(1403, 6, 1)}},
        {2500000, JalaliDate(1403, 4, 30), std::nullopt}};
    // Withdrawals are entered as negative amounts.
    report.lastWithdrawals = {{-1500000, JalaliDate(1403, 3, 3), std::nullopt},
                              {-800000, JalaliDate(1402, 12, 20), std::nullopt}};
    // The figures fit together: 11 of 20 installments of 1,000,000 are paid, leaving 9,000,000.
    // The next one was due on day 5 of month 7, before the report date of day 9, which makes it
    // the one deferred installment.
    MemberReportLoan ordinary;
    ordinary.amount = 20000000;
    ordinary.balance = 9000000;
    ordinary.installmentCount = 20;
    ordinary.paidInstallmentCount = 11;
    ordinary.deferredInstallmentCount = 1;
    ordinary.lendingDate = JalaliDate(1402, 8, 15);
    ordinary.nextInstallmentAmount = 1000000;
    ordinary.nextInstallmentDueDate = JalaliDate(1403, 7, 5);
    ordinary.lastInstallmentDueDate = JalaliDate(1404, 3, 15);
    MemberReportLoan emergency;
    emergency.amount = 2000000;
    emergency.balance = 2000000;
    // With a single installment, the next and the last due date are the same day.
    emergency.installmentCount = 1;
    emergency.lendingDate = JalaliDate(1403, 6, 10);
    emergency.nextInstallmentAmount = 2000000;
    emergency.nextInstallmentDueDate = JalaliDate(1403, 8, 10);
    emergency.lastInstallmentDueDate = JalaliDate(1403, 8, 10);
    report.lastOrdinaryLoans = {ordinary};
    report.lastEmergencyLoans = {emergency};
    return report;
}

// Both answers are fixed, so the report does not depend on stored settings or on the row passed
// in.
std::shared_ptr<MemberReportFormatter> demoFormatter() {
    MemberReportFormatterDeps deps;
    deps.currency = [] { return Currency::rial; };
    deps.deferredDepositCount = [](const MemberListItem&, const JalaliDate&) {
        return std::optional<int>(2);
    };
    return std::make_shared<MemberReportFormatter>(deps);
}

// Wraps the ready report in the task type that the share sheet's getMemberReport callback has to
// return.
QCoro::Task<MemberReport> answerReport(bool full) {
    co_return demoReport(full);
}

// Takes the shared pointer by value so that the coroutine itself keeps the sheet alive until
// show() finishes. With a reference, the sheet could be destroyed as soon as shareState returns.
QCoro::Task<void> keepSheetOpen(std::shared_ptr<MemberReportShareSheet> sheet) {
    auto showing = sheet->show();
    co_await std::move(showing);
}

void shareState(Navigator* navigator) {
    navigator->pushRoute(galleryBasePage(QStringLiteral("اعضا")));
    MemberReportShareDeps deps;
    deps.getMemberReport = [](FundId, qint64) { return answerReport(true); };
    deps.formatter = demoFormatter();
    deps.opener = std::make_shared<DesktopUrlOpener>();
    // Only forms a path under the system's temporary directory, keeping gallery pictures apart
    // from a user's own files.
    deps.pictures =
        std::make_shared<ReportPictureFolder>(QDir::temp().filePath(QStringLiteral("gallery-pictures")));
    auto sheet = std::make_shared<MemberReportShareSheet>(
        deps,
        MemberReportSubject{QStringLiteral("صندوق خانواده"), std::nullopt, makeFundPermissions(true),
                            reportMemberRow()},
        navigator->top()->content());
    // shareState returns at once and drops its own pointer; from then on the running coroutine
    // holds the sheet.
    fireAndForget(keepSheetOpen(sheet), QStringLiteral("gallery share sheet"));
}

void reportStaleState(Navigator* navigator) {
    navigator->pushRoute(galleryBasePage(QStringLiteral("اعضا")));
    showGalleryDialog(navigator->top()->content(),
                      staleReportDialog(QStringLiteral("اتصال به سرور برقرار نشد")));
}

// The picture as the system viewer would show it, on a grey page.
void pictureState(Navigator* navigator, bool full) {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeScreenTitleBar(QStringLiteral("تصویر گزارش عضو"), nullptr, page));
    auto* scroll = new QScrollArea(page);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Mid);
    QImage image;
    // Decodes the PNG bytes the formatter produced, so the page shows the encoded picture itself.
    image.loadFromData(demoFormatter()->buildMemberReportImage(QStringLiteral("صندوق خانواده"), std::nullopt,
                                                               reportMemberRow(), demoReport(full)),
                       "png");
    // A tall picture in a wide window: cut into two columns side by side from the right, shrunk to the
    // window's height when needed, so that one screen shows it whole.
    auto* strip = new QWidget;
    auto* columns = new QHBoxLayout(strip);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(8);
    // Splits only when the picture is too tall and two full widths fit side by side. The width is
    // read once, so resizing the window later does not cut the picture again.
    const bool split = image.height() > 730 && navigator->width() >= 2 * image.width();
    // Rounding up makes two pieces cover an odd height: 1501 gives 751 and 750. Rounding down
    // would leave a third piece one pixel high.
    const int columnHeight = split ? (image.height() + 1) / 2 : image.height();
    // Shrinks but never enlarges: a column of 751 is scaled by 730 / 751, about 0.97, while one of
    // 500 stays at 1.0.
    const double scale = split ? std::min(1.0, 730.0 / columnHeight) : 1.0;
    // An unsplit picture takes one pass. If decoding failed the height is 0 and the loop does not
    // run at all, leaving an empty strip.
    for (int top = 0; top < image.height(); top += columnHeight) {
        auto* piece = new QLabel;
        piece->setAlignment(Qt::AlignTop);
        // The last piece takes only the rows that remain, because QImage::copy would pad anything
        // beyond the edge with blank pixels.
        const QImage cut = image.copy(0, top, image.width(), std::min(columnHeight, image.height() - top));
        piece->setPixmap(QPixmap::fromImage(
            cut.scaledToWidth(static_cast<int>(image.width() * scale), Qt::SmoothTransformation)));
        // The box layout follows the layout direction, so the upper half stands on the right when
        // the interface runs right to left.
        columns->addWidget(piece, 0, Qt::AlignTop);
    }
    // QScrollArea needs the widget's layout to be in place before this call, or the content may
    // not appear. It also takes ownership of the strip.
    scroll->setWidget(strip);
    column->addWidget(scroll, 1);
    navigator->pushRoute(page);
}

// Fills the print page with fixed figures; the withdrawal date is the only difference between its
// two states.
void pdfState(Navigator* navigator, bool withdrawn) {
    MemberAbstract member;
    member.id = 103;
    member.firstName = QStringLiteral("مریم");
    member.lastName = QStringLiteral("احمدی");
    if (withdrawn)
        member.withdrawalDate = JalaliDate(1403, 2, 1);
    MemberStatistics statistics;
    statistics.deposit = 42500000;
    statistics.withdrawal = 2300000;
    // These values are set by position, so they depend on the field order of the type. The third
    // in each line matches the loan balance in demoReport.
    statistics.ordinaryLoan = {2, 35000000, 9000000, 700000, 1000000, 1};
    statistics.emergencyLoan = {1, 2000000, 2000000, 40000, 0, 0};
    MemberPdfReportDeps deps;
    deps.currency = [] { return Currency::rial; };
    navigator->pushRoute(new MemberPdfReport(deps, QStringLiteral("صندوق خانواده"), member, statistics));
}

} // namespace

// The share and stale functions take only the navigator and are listed directly; the others need a
// lambda to supply their flag.
QList<GalleryState> memberReportGalleryStates() {
    return {
        {"member-report-share", QStringLiteral("اشتراک‌گذاری گزارش عضو"), shareState},
        {"member-report-stale", QStringLiteral("گزارش عضو: اطلاعات ذخیره‌شده"),
         reportStaleState},
        {"member-report-picture-full", QStringLiteral("تصویر گزارش عضو"),
         [](Navigator* n) { pictureState(n, true); }},
        {"member-report-picture-empty", QStringLiteral("تصویر گزارش عضو بی‌سابقه"),
         [](Navigator* n) { pictureState(n, false); }},
        {"member-pdf-report", QStringLiteral("پیش‌نمایش چاپ عضو"),
         [](Navigator* n) { pdfState(n, false); }},
        {"member-pdf-report-withdrawn", QStringLiteral("پیش‌نمایش چاپ عضو انصرافی"),
         [](Navigator* n) { pdfState(n, true); }},
    };
}

} // namespace pelvora::gallery
