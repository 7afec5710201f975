/*
 * Waits for the member's avatar, then sets the page input and puts the report viewer under the
 * title bar. The constructor shows a status line and starts the coroutine build(), which awaits
 * fetchMemberAvatar, fills input_, creates viewer_ and emits viewerReady last. A missing picture
 * does not stop the report. Until the signal, input_ may be empty and viewer_ null.
 */
#include "reports/member_report/member_pdf_report.h"

#include "api/settings/settings_use_cases.h"
#include "core/base/di_container.h"
#include "core/l10n/jalali_date.h"
#include "core/net/network_access.h"
#include "core/net/plain_get.h"
#include "core/net/remote_url_policy.h"
#include "reports/member_report/member_report_texts.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/screen_title_bar.h"

#include <QPointer>
#include <QVBoxLayout>

namespace pelvora {

namespace texts = member_report_texts;

// The coroutine holds its own copy of the address, but network is a reference and has to outlive
// the await.
QCoro::Task<std::optional<QImage>> fetchMemberAvatar(QNetworkAccessManager& network,
                                                     std::optional<QString> url,
                                                     std::chrono::milliseconds limit) {
    if (!url || url->isEmpty())
        co_return std::nullopt;
    const QUrl address(*url, QUrl::StrictMode);
    // Tested before the request is made, so a refused address is never contacted.
    if (!address.isValid() || !isAllowedRemoteUrl(address))
        co_return std::nullopt;
    PlainGetReply reply;
    // Only TransferError counts as "no picture"; an exception of another type goes on to the
    // awaiting coroutine.
    try {
        auto fetching = plainGet(network, address, limit, kMaxPlainBodyBytes);
        reply = co_await std::move(fetching);
    } catch (const TransferError&) {
        co_return std::nullopt;
    }
    if (reply.statusCode != 200)
        co_return std::nullopt;
    QImage image = QImage::fromData(reply.body);
    if (image.isNull())
        co_return std::nullopt;
    co_return image;
}

MemberPdfReportDeps MemberPdfReportDeps::fromContainer() {
    DiContainer& c = DiContainer::instance();
    MemberPdfReportDeps deps;
    // Without a registered use case the callback stays empty and build() falls back to rial.
    if (const std::shared_ptr<GetCurrencyUseCase> currency = c.tryGet<GetCurrencyUseCase>())
        deps.currency = [currency] { return (*currency)(); };
    return deps;
}

MemberPdfReport::MemberPdfReport(MemberPdfReportDeps deps, QString fundName, MemberAbstract member,
                                 MemberStatistics statistics, QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)), fundName_(std::move(fundName)), member_(std::move(member)),
      statistics_(std::move(statistics)) {
    setObjectName(QStringLiteral("memberPdfReport"));
    setLayoutDirection(Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Reads member_, since the parameter member has been moved from by now.
    column->addWidget(makeScreenTitleBar(memberPdfTitle(member_), makeTitleBarBackButton(this), this));
    status_ = new QLabel(texts::building, this);
    status_->setObjectName(QStringLiteral("memberPdfStatus"));
    status_->setAlignment(Qt::AlignCenter);
    column->addWidget(status_, 1);
    // Started last: a QCoro task runs at once up to its first suspension, and build() needs
    // status_ and the layout.
    runGuarded(this, build(), QStringLiteral("memberPdfBuild"));
}

QCoro::Task<void> MemberPdfReport::build() {
    QPointer<QWidget> self(this);
    QNetworkAccessManager& network = deps_.network ? *deps_.network : networkAccessManager();
    auto fetching = fetchMemberAvatar(network, member_.avatarURL, deps_.avatarLimit);
    auto guardedFetch = guarded(self, std::move(fetching));
    // Two levels of "none": an empty outer value ends the build here, an empty inner one only
    // means there is no picture.
    std::optional<std::optional<QImage>> avatar = co_await std::move(guardedFetch);
    if (!avatar)
        co_return;
    input_ = MemberPdfInput{fundName_,
                            member_,
                            statistics_,
                            deps_.currency ? deps_.currency() : Currency::rial,
                            jalaliNow().withoutTime(),
                            *avatar};
    // The painter takes its input by value, so it does not depend on input_ afterwards.
    viewer_ = new ReportViewerScreen(memberReportPainter(*input_), memberPdfFileName(member_),
                                     deps_.platform.value_or(ReportViewerPlatform::system()), this);
    viewer_->setDocumentTitle(memberPdfKind(member_));
    static_cast<QVBoxLayout*>(layout())->addWidget(viewer_, 1);
    // A hidden widget takes no room in the layout, which leaves the whole area to the viewer.
    status_->hide();
    emit viewerReady();
}

QWidget* makeMemberPdfReport(const QString& fundName, const MemberAbstract& member,
                             const MemberStatistics& statistics) {
    // Made without a parent, so the caller has to take ownership.
    return new MemberPdfReport(MemberPdfReportDeps::fromContainer(), fundName, member, statistics);
}

} // namespace pelvora
