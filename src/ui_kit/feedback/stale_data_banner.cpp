/*
 * Stacks a collapsible banner, an optional header and the content, and animates the banner's
 * height. One number, reveal_, runs from 0 (collapsed) to 1 (full height): animateTo() moves it
 * and setReveal() turns it into a fixed height. setError(), restart() and the close button lead to
 * open() and close(), and hasError_ keeps whether the screen has an error apart from whether the
 * banner is up. A resize of the widget or its window reaches updateMode(), which picks the one-row
 * or two-row layout and measures the height again.
 */
#include "ui_kit/feedback/stale_data_banner.h"

#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace pelvora {

namespace {

// One Bézier segment from (0, 0) to (1, 1), bent by the two control points.
QEasingCurve cubic(double x1, double y1, double x2, double y2) {
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

} // namespace

QString staleBannerText(const QString& message) {
    if (message.isEmpty())
        return kit_texts::staleData;
    return message + (message.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ")) +
           kit_texts::staleData;
}

StaleDataBanner::StaleDataBanner(const ApiException* error, Parts parts, QWidget* parent)
    : QWidget(parent), banner_(new QWidget(this)), text_(new QLabel(banner_)),
      icon_(new IconView(parts.icon, 24, parts.iconColor, banner_)), closeButton_(new QPushButton(banner_)),
      retryButton_(parts.retryButton), content_(parts.content), animation_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("staleDataBanner"));
    banner_->setObjectName(QStringLiteral("staleBanner"));
    banner_->setAttribute(Qt::WA_StyledBackground);
    banner_->setStyleSheet(QStringLiteral("#staleBanner{background:white;border-bottom:1px solid %1;}")
                               .arg(theme::color(theme::colors::divider).name(QColor::HexArgb)));
    text_->setTextFormat(Qt::PlainText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignJustify | Qt::AlignVCenter);
    text_->setFont(theme::text::banner.font());
    closeButton_->setText(kit_texts::close);
    setButtonKind(closeButton_, ButtonKind::text);
    connect(closeButton_, &QPushButton::clicked, this, &StaleDataBanner::close);
    // The caller's button moves under banner_, so it hides with the banner and is deleted with it.
    // It is held in a QPointer and tested before each use, as it is optional.
    if (retryButton_)
        retryButton_->setParent(banner_);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(banner_);
    if (parts.header)
        column->addWidget(parts.header);
    if (content_)
        column->addWidget(content_, 1);

    animation_->setDuration(theme::motion::banner);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setReveal(value.toDouble()); });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        // An opening that runs to its end arrives here too, with reveal_ at 1, so only a finished
        // collapse may dismiss the banner.
        if (closing_ && reveal_ <= 0) {
            dismissed_ = true;
            banner_->hide();
        }
    });

    // A layout has to exist before restart(), because setReveal() measures through it. Wide is
    // just the starting mode; updateMode() corrects it on show or resize.
    layOutBanner(true);
    restart(error);
}

void StaleDataBanner::restart(const ApiException* error) {
    animation_->stop();
    hasError_ = false;
    dismissed_ = true;
    // closing_ stays true for as long as the banner is down, not just while it shrinks; that makes
    // close() do nothing on a banner that is already closed.
    closing_ = true;
    banner_->hide();
    if (reveal_ != 0)
        setReveal(0);
    if (error) {
        hasError_ = true;
        text_->setText(staleBannerText(error->message));
        open();
    }
}

QString StaleDataBanner::text() const {
    return text_->text();
}

void StaleDataBanner::setError(const ApiException* error) {
    if (error && !hasError_) {
        hasError_ = true;
        text_->setText(staleBannerText(error->message));
        open();
    } else if (!error && hasError_) {
        // The text is left as it is, so the old message stays readable while the banner collapses.
        hasError_ = false;
        close();
    }
}

void StaleDataBanner::open() {
    dismissed_ = false;
    closing_ = false;
    banner_->show();
    // Gives back the focus policy that close() took away.
    for (QPushButton* b : {closeButton_, retryButton_.data()})
        if (b)
            b->setFocusPolicy(Qt::StrongFocus);
    animateTo(1);
}

void StaleDataBanner::close() {
    if (closing_)
        return;
    closing_ = true;
    // The buttons remain visible while the banner shrinks, so they leave the Tab order at once,
    // before it is hidden.
    for (QPushButton* b : {closeButton_, retryButton_.data()})
        if (b) {
            b->clearFocus();
            b->setFocusPolicy(Qt::NoFocus);
        }
    animateTo(0);
}

void StaleDataBanner::animateTo(double target) {
    animation_->stop();
    const int duration = theme::motion::scaled(theme::motion::banner);
    // With the duration scaled down to nothing no animation runs and finished() does not come, so
    // the end state is set here, the same way as in the finished handler.
    if (duration <= 0) {
        setReveal(target);
        if (target <= 0) {
            dismissed_ = true;
            banner_->hide();
        }
        return;
    }
    animation_->setDuration(duration);
    animation_->setEasingCurve(target > reveal_ ? cubic(0.4, 0.0, 0.2, 1.0)
                                                : cubic(0.55, 0.055, 0.675, 0.19));
    // Starting from the current value lets a change of direction go on without a jump: a banner
    // closed at 0.6 runs from 0.6 to 0, though over the full duration.
    animation_->setStartValue(reveal_);
    animation_->setEndValue(target);
    animation_->start();
}

void StaleDataBanner::setReveal(double reveal) {
    reveal_ = reveal;
    QLayout* layout = banner_->layout();
    // Wrapped text makes the full height depend on the width. The banner spans the whole widget,
    // so width() serves for it, held to at least 1 for a widget that has no width yet. A full
    // height of 80 at reveal 0.25 gives 20.
    const int full = layout->hasHeightForWidth() ? layout->totalHeightForWidth(std::max(1, width()))
                                                 : layout->totalSizeHint().height();
    banner_->setFixedHeight(static_cast<int>(std::lround(full * reveal)));
}

void StaleDataBanner::layOutBanner(bool wide) {
    wide_ = wide;
    // A widget takes a new layout only once the old one is gone. Deleting it frees the nested
    // layouts and spacers but not the icon, label and buttons, which are children of banner_ and
    // are placed again below.
    delete banner_->layout();
    if (wide) {
        auto* row = new QHBoxLayout(banner_);
        row->setContentsMargins(16, 16, 16, 16);
        row->setSpacing(0);
        row->addWidget(icon_, 0, Qt::AlignVCenter);
        row->addSpacing(16);
        row->addWidget(text_, 1);
        row->addSpacing(10);
        row->addWidget(closeButton_, 0, Qt::AlignVCenter);
        row->addSpacing(16);
        if (retryButton_)
            row->addWidget(retryButton_, 0, Qt::AlignVCenter);
    } else {
        // Right (the start under right to left) 16, top 16, left 12, bottom 12.
        auto* column = new QVBoxLayout(banner_);
        column->setContentsMargins(12, 16, 16, 12);
        column->setSpacing(12);
        auto* line = new QHBoxLayout;
        line->setSpacing(0);
        line->addWidget(icon_, 0, Qt::AlignTop);
        line->addSpacing(16);
        line->addWidget(text_, 1);
        line->addSpacing(16);
        column->addLayout(line);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(12);
        buttons->addStretch(1);
        buttons->addWidget(closeButton_);
        if (retryButton_)
            buttons->addWidget(retryButton_);
        column->addLayout(buttons);
    }
    // The two layouts differ in height, so the current reveal is applied to the new one, even in
    // the middle of an animation.
    setReveal(reveal_);
}

// The window's width decides, not the widget's: a banner in a 400 wide pane of a 900 wide window
// stays in one row. When the mode holds, the height is still measured again, because the text may
// wrap differently.
void StaleDataBanner::updateMode() {
    const bool wide = staleBannerIsWide(window()->width());
    if (wide != wide_)
        layOutBanner(wide);
    else
        setReveal(reveal_);
}

void StaleDataBanner::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateMode();
}

void StaleDataBanner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The widget can be moved to another window between two shows, so the filter moves along.
    // Without it, a window resize that leaves this widget's own size alone would not switch the
    // mode.
    if (watchedWindow_ != window()) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    updateMode();
}

bool StaleDataBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        updateMode();
    return QWidget::eventFilter(watched, event);
}

} // namespace pelvora
