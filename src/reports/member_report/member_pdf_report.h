#pragma once

#include "core/l10n/currency.h"
#include "model/members/member_brief.h"
#include "model/members/member_statistics.h"
#include "reports/member_report/member_pdf_page.h"
#include "reports/viewer/report_viewer_screen.h"

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace pelvora {

// The member's picture for the printed report, fetched once: only from an https address (http on loopback),
// without the session token, at most the image size cap, within `limit` overall. None on any failure (no
// address, bad address, network error, time-out, undecodable bytes): the page then shows the grey disc.
QCoro::Task<std::optional<QImage>> fetchMemberAvatar(QNetworkAccessManager& network,
                                                     std::optional<QString> url,
                                                     std::chrono::milliseconds limit);

inline constexpr std::chrono::milliseconds kMemberAvatarLimit{7000};

struct MemberPdfReportDeps {
    std::function<Currency()> currency;
    std::optional<ReportViewerPlatform> platform; // none: the system's dialogs
    QNetworkAccessManager* network = nullptr;     // null: the process-wide manager
    std::chrono::milliseconds avatarLimit = kMemberAvatarLimit;
    static MemberPdfReportDeps fromContainer();
};

// The print preview of one member: the title bar
// ("پیش‌نمایش چاپ عضو", or "… عضو انصرافی")
// over the report viewer, whose file is "pelvora_ozv.pdf" or "pelvora_ozv_enserafi.pdf". The avatar is
// fetched once when the screen opens (a line says the report is being made meanwhile); then the viewer
// builds the page.
class MemberPdfReport : public QWidget {
    Q_OBJECT
public:
    MemberPdfReport(MemberPdfReportDeps deps, QString fundName, MemberAbstract member,
                    MemberStatistics statistics, QWidget* parent = nullptr);

    // Set once the avatar fetch has ended: the page's input and the viewer that shows it.
    const std::optional<MemberPdfInput>& input() const { return input_; }
    ReportViewerScreen* viewer() const { return viewer_; }

signals:
    void viewerReady();

private:
    QCoro::Task<void> build();

    MemberPdfReportDeps deps_;
    QString fundName_;
    MemberAbstract member_;
    MemberStatistics statistics_;
    std::optional<MemberPdfInput> input_;
    QLabel* status_ = nullptr;
    ReportViewerScreen* viewer_ = nullptr;
};

// `openMemberPdfReport`: the preview screen of the member (pushed by the dashboard's member tab).
QWidget* makeMemberPdfReport(const QString& fundName, const MemberAbstract& member,
                             const MemberStatistics& statistics);

} // namespace pelvora
