#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "model/members/member_brief.h"
#include "model/members/member_statistics.h"
#include "reports/pdf/report_canvas.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <optional>

namespace pelvora {

// The printed member report: one A4 page of the member's statistics.

// "پیش‌نمایش چاپ عضو", or "… عضو انصرافی" for a member with a withdrawal date.
QString memberPdfTitle(const MemberAbstract& member);
// "عضو" or "عضو انصرافی" (the header's last text).
QString memberPdfKind(const MemberAbstract& member);
// "pelvora_ozv.pdf", or "pelvora_ozv_enserafi.pdf" for a member who has left.
QString memberPdfFileName(const MemberAbstract& member);

// One box: the title and total, then two labelled parts. Values are already texts (money or counts).
struct StatisticsBox {
    QString title;
    QString firstLabel;
    QString secondLabel;
    QString total;
    QString first;
    QString second;
    friend bool operator==(const StatisticsBox&, const StatisticsBox&) = default;
};

// statisticsBox for money values (formatMoney in the currency) and for counts (plain numbers).
StatisticsBox statisticsBox(const QString& title, const QString& firstLabel, const QString& secondLabel,
                            qint64 total, qint64 first, qint64 second, Currency currency);
StatisticsBox statisticsBox(const QString& title, const QString& firstLabel, const QString& secondLabel,
                            const QString& total, const QString& first, const QString& second);

// The four rows of boxes, each (right box, left box); the right box of the last row is empty.
struct StatisticsRow {
    std::optional<StatisticsBox> right;
    StatisticsBox left;
};
QList<StatisticsRow> memberStatisticsRows(const MemberStatistics& statistics, Currency currency);

struct MemberPdfInput {
    QString fundName;
    MemberAbstract member;
    MemberStatistics statistics;
    Currency currency = Currency::rial;
    JalaliDate printDate;         // today, printed without time
    std::optional<QImage> avatar; // none: the grey disc
};

// The page margins in points: left 26, top 24, right 26, bottom 24.
inline constexpr double kMemberPdfMarginH = 26;
inline constexpr double kMemberPdfMarginV = 24;

// Paints the page's content (`buildMemberReportPage`) in the rectangle, in points from the paper's corner,
// right to left, with the report font.
void paintMemberReportPage(ReportCanvas& canvas, const QRectF& content, const MemberPdfInput& input);
// The paint routine of the viewer: the page with its margins on whatever page format the device has.
ReportPainter memberReportPainter(MemberPdfInput input);
// `buildMemberReportPdf`: the document in the viewer's A4 format.
QByteArray buildMemberReportPdf(const MemberPdfInput& input);

} // namespace pelvora
