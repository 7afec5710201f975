#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "model/members/member.h"
#include "model/members/member_report.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

namespace pelvora {

// The member report picture as a box model: what each box says and in which colours, then a painter that
// lays it out 640 wide (at most 3000 high).

namespace report_picture_colors {
inline constexpr QRgb text = 0xFF333333;
inline constexpr QRgb primary = 0xFF0277BD; // bold: the statistics' main labels, every heading
inline constexpr QRgb behind = 0xFF946C5D;  // the last deposit month of a member behind with deposits
inline constexpr QRgb overdue = 0xFFFB8C00; // an overdue count, a due date before the report day
inline constexpr QRgb settled = 0xFF43A047; // the settlement date
inline constexpr QRgb line = 0xFF9E9E9E;    // the lines inside rows, the header's vertical line
inline constexpr QRgb boxBackground = 0xFFE7E7E7;
inline constexpr QRgb footer = 0xFF666666;
} // namespace report_picture_colors

struct ReportTextStyle {
    QRgb color = report_picture_colors::text;
    bool bold = false;
    friend bool operator==(const ReportTextStyle&, const ReportTextStyle&) = default;
};

// One row of a box, right to left: the label, a grey line over the free width (when there is a value), the
// note on a white patch, the value. Only a label: a heading. Empty label and value: a full-width line.
struct ReportBoxRow {
    std::optional<QString> label;
    std::optional<ReportTextStyle> labelStyle;
    std::optional<QString> value;
    std::optional<ReportTextStyle> valueStyle;
    std::optional<QString> note;
};

using ReportBox = QList<ReportBoxRow>;

struct MemberReportPicture {
    QString memberName;
    QString membershipLine; // "شماره عضویت: 12"
    QString fundName;
    std::optional<QByteArray> logo;
    QList<ReportBox> boxes; // the statistics box first
    QString footerDate;     // "تاریخ گزارش: 1403/07/09"
    QString footerApp;
};

struct MemberReportPictureInput {
    QString fundName;
    std::optional<QByteArray> logo;
    MemberListItem row;
    MemberReport report;
    Currency currency = Currency::rial;
    std::optional<int> deferredDepositCount; // absent: the fund counts none
};

MemberReportPicture memberReportPicture(const MemberReportPictureInput& input);
// The rows of one loan at the report day (the report date without its time).
ReportBox memberLoanRows(const MemberReportLoan& loan, const JalaliDate& reportDay, Currency currency);
// "سررسید وام" for one installment whose next amount covers the loan, else "سررسید آخرین قسط".
QString finalDueLabel(const MemberReportLoan& loan);

inline constexpr int kReportPictureWidth = 640;
inline constexpr int kReportPictureMaxHeight = 3000;

// Paints the picture at a device pixel ratio of 1, 640 wide and as high as its content (content below 3000
// is cut).
QImage paintMemberReportPicture(const MemberReportPicture& picture);
QByteArray renderMemberReportPng(const MemberReportPicture& picture);

} // namespace pelvora
