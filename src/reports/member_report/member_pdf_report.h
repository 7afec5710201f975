#pragma once

#include "core/l10n/currency.h"
#include "model/members/member_brief.h"
#include "model/members/member_statistics.h"
#include "reports/member_report/member_pdf_page.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

namespace pelvora {

class ReportFileSaver;

// The member's picture for the printed report, fetched once: only from an https address (http on loopback),
// without the session token, at most the image size cap, within `limit` overall. None on any failure (no
// address, bad address, network error, time-out, undecodable bytes): the page then shows the grey disc.
QCoro::Task<std::optional<QImage>> fetchMemberAvatar(QNetworkAccessManager& network,
                                                     std::optional<QString> url,
                                                     std::chrono::milliseconds limit);

inline constexpr std::chrono::milliseconds kMemberAvatarLimit{7000};

struct MemberPdfReportDeps {
    std::function<Currency()> currency;
    std::shared_ptr<ReportFileSaver> saver;
    QNetworkAccessManager* network = nullptr; // null: the process-wide manager
    std::chrono::milliseconds avatarLimit = kMemberAvatarLimit;
    static MemberPdfReportDeps fromContainer();
};

// The print preview of one member: the title bar ("پیش‌نمایش چاپ عضو", or "… عضو انصرافی"), the page
// as it will be printed, and the save button that writes the PDF ("pelvora_ozv.pdf" or
// "pelvora_ozv_enserafi.pdf") where the user chooses. The avatar is fetched once when the screen opens.
class MemberPdfReport : public QWidget {
    Q_OBJECT
public:
    MemberPdfReport(MemberPdfReportDeps deps, QString fundName, MemberAbstract member,
                    MemberStatistics statistics, QWidget* parent = nullptr);

    // Set once the page is built (after the avatar fetch): the document and its input.
    const std::optional<QByteArray>& pdf() const { return pdf_; }
    const std::optional<MemberPdfInput>& input() const { return input_; }
    QPushButton* saveButton() const { return save_; }

signals:
    void built();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> build();
    void showPreview();
    QCoro::Task<void> save();

    MemberPdfReportDeps deps_;
    QString fundName_;
    MemberAbstract member_;
    MemberStatistics statistics_;
    std::optional<MemberPdfInput> input_;
    std::optional<QByteArray> pdf_;
    QImage preview_; // the page at two pixels per point, shown at most 1.25 per point and never wider than
                     // the screen
    QLabel* page_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* save_ = nullptr;
};

// `openMemberPdfReport`: the preview screen of the member (pushed by the dashboard's member tab).
QWidget* makeMemberPdfReport(const QString& fundName, const MemberAbstract& member,
                             const MemberStatistics& statistics);

} // namespace pelvora
