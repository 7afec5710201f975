#pragma once

#include "core/session/fund_permissions.h"
#include "model/funds/fund_id.h"
#include "model/members/member.h"
#include "model/members/member_report.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class MemberReportFormatter;
class ReportPictureFolder;
class UrlOpener;

// What the share menu uses: the report call, the formatter, the opener of links and files, the folder of
// pictures.
struct MemberReportShareDeps {
    std::function<QCoro::Task<MemberReport>(FundId, qint64 memberId)> getMemberReport;
    std::shared_ptr<MemberReportFormatter> formatter;
    std::shared_ptr<UrlOpener> opener;
    std::shared_ptr<ReportPictureFolder> pictures;
    static MemberReportShareDeps fromContainer();
};

// The member the report is about, as the member list gives it (the row's fundID already set).
struct MemberReportSubject {
    QString fundName;
    std::optional<QByteArray> logo;
    FundPermissions permissions; // the signed-in member's, in this fund
    MemberListItem row;
};

// The share menu of a member's report ("اشتراک‌گذاری گزارش عضو"): by SMS, as text, as a
// picture. Messages and dialogs appear on `screen` (the member list). Lives while its menu is open and the
// way chosen runs.
class MemberReportShareSheet : public std::enable_shared_from_this<MemberReportShareSheet> {
public:
    MemberReportShareSheet(MemberReportShareDeps deps, MemberReportSubject subject, QWidget* screen);

    // Shows the menu and waits: the result of the way that closed it, none when dismissed.
    QCoro::Task<std::optional<bool>> show();

    // The report, or none when the user gave up (or the menu closed meanwhile). Without access to deposits
    // and to loans the empty report, without a request. A failure with a cached report asks the stale dialog;
    // any other failure is thrown.
    QCoro::Task<std::optional<MemberReport>> loadMemberReport();
    QCoro::Task<std::optional<bool>> sendMemberReportSms();
    QCoro::Task<std::optional<bool>> copyMemberReportText();
    QCoro::Task<std::optional<bool>> shareMemberReportImage();

    // Set when the menu has closed.
    void markClosed() { closed_ = true; }
    bool closed() const { return closed_ || !screen_; }

private:
    MemberReportShareDeps deps_;
    MemberReportSubject subject_;
    QPointer<QWidget> screen_;
    bool closed_ = false;
};

// "sms:" + the local mobile number of the row's user (nothing without a user) + "?body=" + the body
// percent-encoded as a query value (encodeQueryValue).
QString memberReportSmsLink(const MemberListItem& row, const QString& body);

// The stale dialog's text: the message, then " " when it ends with "." or else ". ", then the sentence that
// the report may be out of date; the sentence alone for an empty message.
QString staleReportText(const QString& message);

// What the stale dialog answers; none: cancelled.
enum class StaleReportChoice { share, retry };
QWidget* staleReportDialog(const QString& message);

// Opens the share menu of a member's report over the screen and waits for it to close.
QCoro::Task<void> openMemberReportSheet(QWidget* screen, MemberReportSubject subject);

} // namespace pelvora
