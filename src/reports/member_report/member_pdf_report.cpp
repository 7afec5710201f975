#include "reports/member_report/member_pdf_report.h"

#include "api/settings/settings_use_cases.h"
#include "core/base/di_container.h"
#include "core/l10n/jalali_date.h"
#include "core/net/network_access.h"
#include "core/net/plain_get.h"
#include "core/net/remote_url_policy.h"
#include "reports/member_report/member_report_texts.h"
#include "reports/member_report/report_file_saver.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/screen_title_bar.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pelvora {

namespace texts = member_report_texts;

QCoro::Task<std::optional<QImage>> fetchMemberAvatar(QNetworkAccessManager& network,
                                                     std::optional<QString> url,
                                                     std::chrono::milliseconds limit) {
    if (!url || url->isEmpty())
        co_return std::nullopt;
    const QUrl address(*url, QUrl::StrictMode);
    if (!address.isValid() || !isAllowedRemoteUrl(address))
        co_return std::nullopt;
    PlainGetReply reply;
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
    if (const std::shared_ptr<GetCurrencyUseCase> currency = c.tryGet<GetCurrencyUseCase>())
        deps.currency = [currency] { return (*currency)(); };
    deps.saver = c.tryGet<ReportFileSaver>();
    if (!deps.saver)
        deps.saver = std::make_shared<DialogReportFileSaver>();
    return deps;
}

MemberPdfReport::MemberPdfReport(MemberPdfReportDeps deps, QString fundName, MemberAbstract member,
                                 MemberStatistics statistics, QWidget* parent)
    : QWidget(parent), deps_(std::move(deps)), fundName_(std::move(fundName)), member_(std::move(member)),
      statistics_(std::move(statistics)) {
    setObjectName(QStringLiteral("memberPdfReport"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeScreenTitleBar(memberPdfTitle(member_), makeTitleBarBackButton(this), this));

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("memberPdfScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setBackgroundRole(QPalette::Mid);
    auto* holder = new QWidget;
    auto* centre = new QVBoxLayout(holder);
    centre->setContentsMargins(16, 16, 16, 16);
    status_ = new QLabel(texts::building, holder);
    status_->setObjectName(QStringLiteral("memberPdfStatus"));
    status_->setAlignment(Qt::AlignCenter);
    page_ = new QLabel(holder);
    page_->setObjectName(QStringLiteral("memberPdfPage"));
    page_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    page_->hide();
    centre->addWidget(status_);
    centre->addWidget(page_, 1, Qt::AlignHCenter | Qt::AlignTop);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    auto* bar = new QWidget(this);
    auto* actions = new QHBoxLayout(bar);
    actions->setContentsMargins(16, 8, 16, 8);
    save_ = new QPushButton(texts::save, bar);
    save_->setObjectName(QStringLiteral("memberPdfSave"));
    setButtonKind(save_, ButtonKind::raised);
    save_->setEnabled(false);
    actions->addStretch();
    actions->addWidget(save_);
    column->addWidget(bar);
    connect(save_, &QPushButton::clicked, this,
            [this] { runGuarded(this, save(), QStringLiteral("memberPdfSave")); });

    runGuarded(this, build(), QStringLiteral("memberPdfBuild"));
}

QCoro::Task<void> MemberPdfReport::build() {
    QPointer<QWidget> self(this);
    QNetworkAccessManager& network = deps_.network ? *deps_.network : networkAccessManager();
    auto fetching = fetchMemberAvatar(network, member_.avatarURL, deps_.avatarLimit);
    auto guardedFetch = guarded(self, std::move(fetching));
    std::optional<std::optional<QImage>> avatar = co_await std::move(guardedFetch);
    if (!avatar)
        co_return;
    MemberPdfInput input{fundName_,
                         member_,
                         statistics_,
                         deps_.currency ? deps_.currency() : Currency::rial,
                         jalaliNow().withoutTime(),
                         *avatar};
    try {
        pdf_ = buildMemberReportPdf(input);
    } catch (const std::exception&) {
        status_->setText(texts::buildFailed);
        throw;
    }
    input_ = input;
    preview_ = renderMemberReportPreview(input, 2);
    showPreview();
    page_->show();
    status_->hide();
    save_->setEnabled(true);
    emit built();
}

void MemberPdfReport::showPreview() {
    if (preview_.isNull())
        return;
    const int fullWidth = preview_.width() * 5 / 8; // 1.25 pixels per point
    const int width = std::max(100, std::min(fullWidth, this->width() - 48));
    page_->setPixmap(QPixmap::fromImage(preview_.scaledToWidth(width, Qt::SmoothTransformation)));
}

void MemberPdfReport::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showPreview();
}

QCoro::Task<void> MemberPdfReport::save() {
    if (!pdf_ || !deps_.saver)
        co_return;
    QPointer<QWidget> self(this);
    const QByteArray bytes = *pdf_;
    auto choosing = deps_.saver->chooseSavePath(this, memberPdfFileName(member_));
    auto guardedChoice = guarded(self, std::move(choosing));
    std::optional<std::optional<QString>> path = co_await std::move(guardedChoice);
    if (!path || !*path)
        co_return;
    if (writeReportFile(**path, bytes))
        showSuccessSnackBar(this, texts::saved);
    else
        showErrorSnackBar(this, texts::saveFailed);
}

QWidget* makeMemberPdfReport(const QString& fundName, const MemberAbstract& member,
                             const MemberStatistics& statistics) {
    return new MemberPdfReport(MemberPdfReportDeps::fromContainer(), fundName, member, statistics);
}

} // namespace pelvora
