/*
 * Paints a horizontal row of members, the one nearest the centre enlarged, and moves it by drag,
 * tap, wheel or call. The position is a single number, offset_, in which item i lies at i *
 * extent_; screen distances are divided by squeeze, so pointer distances are multiplied by it on
 * the way back. Movements settle through animateTo on a whole item. A move normally emits started,
 * then updates, then ended, and the owner reads the middle member at the last of these.
 */
#include "features/funds/dashboard/dashboard_member_strip.h"

#include "core/base/image_compress.h"
#include "core/l10n/persian_text.h"
#include "ui_kit/elements/avatar.h"
#include "ui_kit/elements/badges.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/style/busy_painting.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace pelvora {

namespace {

constexpr int nameGap = 6;
constexpr int nameLines = 2;
constexpr int nameInset = 16;

QFont nameFont() {
    return theme::TextStyle{14, QFont::Bold}.font();
}

// The name in at most two lines of the width, the second cut with an ellipsis when the text goes on.
QStringList nameLinesOf(const QString& name, const QFont& font, double width) {
    QStringList out;
    QTextLayout layout(name, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the line's length is read, since it decides how much text
        // the line takes.
        line.setLineWidth(width);
        if (out.size() == nameLines - 1) {
            // The last allowed line is given all the remaining text, not just the part that fits,
            // so that elidedText can see whether something has to be cut.
            const QString rest = name.mid(line.textStart());
            out.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, static_cast<int>(width)));
            break;
        }
        out.append(name.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

} // namespace

DashboardMemberStrip::DashboardMemberStrip(RemoteImageCache* images, QWidget* parent)
    : QWidget(parent), images_(images), animation_(new QVariantAnimation(this)), clock_(new BusyClock(this)) {
    setObjectName(QStringLiteral("dashboardMemberStrip"));
    setFixedHeight(stripHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // Setting a start or end value can emit valueChanged while the animation is stopped; such
        // a value must not move the strip.
        if (animation_->state() != QAbstractAnimation::Running)
            return;
        setOffset(value.toDouble());
        emit movementUpdated();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        // The exact target is set before the signal, because its receivers read the middle item
        // from offset_.
        setOffset(animation_->endValue().toDouble());
        emit movementEnded();
    });
    updateCursor();
}

// Leaves offset_ as it was, even for a shorter list. Until the caller recentres, middleMember
// clamps the index to the new size.
void DashboardMemberStrip::setMembers(QList<MemberAbstract> members) {
    members_ = std::move(members);
    loaded_ = true;
    // This runs for each new list; the unique connection keeps it at one repaint per signal. It
    // needs a member function pointer, as a lambda cannot be connected uniquely.
    if (images_)
        connect(images_, &RemoteImageCache::ready, this, qOverload<>(&QWidget::update), Qt::UniqueConnection);
    updateCursor();
    update();
}

void DashboardMemberStrip::reset() {
    // Stopped first, so that no later frame writes offset_ again. Stopping midway emits no
    // movementEnded.
    animation_->stop();
    members_.clear();
    loaded_ = false;
    failed_ = false;
    offset_ = 0;
    updateCursor();
    update();
}

void DashboardMemberStrip::setFailed(bool failed) {
    failed_ = failed;
    // A failure counts as loaded so that paintEvent does not draw the placeholder item under the
    // owner's button.
    if (failed)
        loaded_ = true;
    updateCursor();
    update();
}

void DashboardMemberStrip::setRunning(bool running) {
    clock_->setRunning(running);
    update();
}

void DashboardMemberStrip::updateCursor() {
    if (failed_)
        unsetCursor();
    else
        setCursor(loaded_ ? Qt::SizeHorCursor : Qt::ForbiddenCursor);
}

// In a right-to-left layout the next index lies to the left, so distances along the row change
// sign.
double DashboardMemberStrip::direction() const {
    return layoutDirection() == Qt::RightToLeft ? -1 : 1;
}

// Rounds to the nearest item: with an extent of 100, offset 149 gives 1 and 150 gives 2. The
// result is not limited to the list, so it has to be clamped before it is used as an index.
int DashboardMemberStrip::middleIndex() const {
    return static_cast<int>(std::lround(offset_ / extent_));
}

std::optional<MemberAbstract> DashboardMemberStrip::middleMember() const {
    if (members_.isEmpty())
        return std::nullopt;
    return members_[std::clamp(middleIndex(), 0, static_cast<int>(members_.size()) - 1)];
}

// Were squeeze 2, with extent_ and offset_ both 100, item 2 would lie 50 pixels from the centre,
// to the left in a right-to-left layout.
double DashboardMemberStrip::itemCentre(int index) const {
    return width() / 2.0 + direction() * (index * extent_ - offset_) / squeeze;
}

bool DashboardMemberStrip::isAnimating() const {
    return animation_->state() == QAbstractAnimation::Running;
}

double DashboardMemberStrip::clampedOffset(double offset) const {
    // An empty list is treated like a single item, which keeps the upper bound at 0 and the clamp
    // valid. Five members with an extent of 100 allow 0 to 400.
    const double last = double(std::max<qsizetype>(members_.size() - 1, 0)) * extent_;
    return std::clamp(offset, 0.0, last);
}

void DashboardMemberStrip::setOffset(double offset) {
    offset_ = offset;
    update();
}

void DashboardMemberStrip::animateTo(double target, int ms) {
    animation_->stop();
    const int duration = theme::motion::scaled(ms);
    // With no time or practically no distance there is nothing to animate, but both signals are
    // still sent: the selection depends on movementEnded, also when a drag stops exactly on an
    // item.
    if (duration <= 0 || std::abs(target - offset_) < 0.5) {
        setOffset(target);
        emit movementUpdated();
        emit movementEnded();
        return;
    }
    animation_->setDuration(duration);
    // Starting from the present offset lets a new target take over a running animation without a
    // jump.
    animation_->setStartValue(offset_);
    animation_->setEndValue(target);
    animation_->start();
}

// Goes to the given offset at once and then settles on the nearest item: with an extent of 100,
// offset 230 settles at 200. The closing movementEnded comes from animateTo.
void DashboardMemberStrip::jumpTo(double offset) {
    animation_->stop();
    emit movementStarted();
    setOffset(offset);
    emit movementUpdated();
    const int nearest = members_.isEmpty() ? 0 : std::clamp(middleIndex(), 0, int(members_.size()) - 1);
    animateTo(nearest * extent_, tapMs);
}

void DashboardMemberStrip::endMovement() {
    // Nothing moves, but receivers read the middle member again, which may be a different one
    // after a new list.
    emit movementEnded();
}

void DashboardMemberStrip::animateToIndex(int index) {
    // Taps and the wheel pass middle - 1 or middle + 1 unchecked and rely on this: past either end
    // nothing moves and no signal is sent.
    if (index < 0 || index >= members_.size())
        return;
    emit movementStarted();
    animateTo(index * extent_, tapMs);
}

void DashboardMemberStrip::recomputeExtent() {
    const QWidget* top = window();
    const double extent = itemExtentFor(top ? top->width() : width());
    if (std::abs(extent - extent_) < 1e-9)
        return;
    // The item in the middle stays in the middle.
    const bool moving = isAnimating();
    // The position is carried over as an item number, since offset_ is measured in extents: 300 at
    // an extent of 100 is item 3 and becomes 360 at 120. A running animation is cut short and its
    // target taken instead.
    const double target = moving ? animation_->endValue().toDouble() / extent_ : offset_ / extent_;
    animation_->stop();
    extent_ = extent;
    setOffset(target * extent_);
    // The stopped animation will not emit finished, so the end of its movement is reported here,
    // after the offset is in place.
    if (moving)
        emit movementEnded();
}

void DashboardMemberStrip::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    recomputeExtent();
}

void DashboardMemberStrip::mousePressEvent(QMouseEvent* event) {
    if (!loaded_ || failed_ || members_.isEmpty() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The press itself moves nothing and emits nothing, because it may still turn out to be a tap.
    pressed_ = true;
    dragging_ = false;
    pressX_ = event->position().x();
    pressOffset_ = offset_;
}

// A pointer move of dx pixels changes the offset by dx * squeeze, the reverse of the division in
// itemCentre.
void DashboardMemberStrip::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_)
        return;
    const double dx = event->position().x() - pressX_;
    if (!dragging_) {
        if (std::abs(dx) < QApplication::startDragDistance())
            return;
        dragging_ = true;
        animation_->stop();
        // The origin is taken anew here: an animation may have moved offset_ since the press, and
        // the distance spent on the threshold would otherwise show as a jump.
        pressOffset_ = offset_;
        pressX_ = event->position().x();
        emit movementStarted();
        return;
    }
    // The items follow the pointer.
    setOffset(clampedOffset(pressOffset_ - direction() * dx * squeeze));
    emit movementUpdated();
}

void DashboardMemberStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton)
        return;
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        const int nearest = std::clamp(middleIndex(), 0, int(members_.size()) - 1);
        // The drag's movementEnded comes from this settling step.
        animateTo(nearest * extent_, tapMs);
        return;
    }
    // A tap beside the middle item moves one item towards that side.
    const int middle = std::clamp(middleIndex(), 0, int(members_.size()) - 1);
    const double centre = itemCentre(middle);
    const double halfItem = extent_ / squeeze / 2;
    // Positive means the side of the next index in either layout: right to left, a tap left of the
    // centre multiplies -1 by a negative distance and moves to middle + 1.
    const double towards = direction() * (event->position().x() - centre);
    if (std::abs(event->position().x() - centre) <= halfItem)
        return;
    animateToIndex(towards > 0 ? middle + 1 : middle - 1);
}

void DashboardMemberStrip::wheelEvent(QWheelEvent* event) {
    if (!loaded_ || failed_ || members_.isEmpty())
        return;
    const int steps = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    if (steps == 0)
        return;
    const int middle = std::clamp(middleIndex(), 0, int(members_.size()) - 1);
    // Only the sign counts, so one wheel event moves one item however large its delta.
    animateToIndex(steps < 0 ? middle + 1 : middle - 1);
    event->accept();
}

QPixmap DashboardMemberStrip::placeholderFor(const std::optional<QString>& gender) {
    const QString key = gender.value_or(QString());
    auto it = placeholders_.find(key);
    if (it == placeholders_.end()) {
        GenderBadge badge(key, avatarSide);
        badge.resize(avatarSide, avatarSide);
        const qreal ratio = devicePixelRatioF();
        // The pixmap is sized in device pixels and then given the ratio, so it stays sharp and is
        // still drawn avatarSide wide. It is kept per gender, a missing gender sharing the empty
        // key.
        QPixmap picture(QSize(avatarSide, avatarSide) * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        badge.render(&picture, {}, {}, QWidget::DrawChildren); // without the window's background
        it = placeholders_.insert(key, picture);
    }
    return *it;
}

QImage DashboardMemberStrip::pictureOf(const MemberAbstract& member) {
    if (!member.avatarURL || member.avatarURL->isEmpty() || !images_)
        return {};
    const QString& url = *member.avatarURL;
    if (const auto found = pictures_.constFind(url); found != pictures_.constEnd())
        return *found;
    const std::optional<QByteArray> bytes = images_->bytes(url);
    if (!bytes)
        return {}; // loading, or no file: asked again at the next paint
    QImage image = QImage::fromData(*bytes);
    // A null image is stored as well, so bytes that cannot be decoded are not tried again at each
    // paint and the placeholder stays.
    pictures_.insert(url, image);
    return image;
}

void DashboardMemberStrip::paintItem(QPainter& painter, int index, double centre, double scale) {
    const QFont font = nameFont();
    const QFontMetrics metrics(font);
    const int lineHeight = metrics.height();
    // Room for both name lines is reserved even for a one-line name, which keeps the avatars
    // level.
    const double blockHeight = avatarSide + nameGap + nameLines * lineHeight;
    painter.save();
    // The origin moves to the item's centre before scaling, so the item grows around its middle
    // and the coordinates below are relative to it.
    painter.translate(centre, height() / 2.0);
    painter.scale(scale, scale);
    const QRectF avatarBox(-avatarSide / 2.0, -blockHeight / 2, avatarSide, avatarSide);
    const double nameTop = avatarBox.bottom() + nameGap;
    const double nameWidth = extent_ - nameInset;
    if (index < 0 || index >= members_.size()) {
        // The empty item before the first list.
        paintPlaceholderCircle(painter, avatarBox);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(theme::colors::placeholderBar));
        painter.drawRoundedRect(QRectF(-nameWidth / 3, nameTop + 4, nameWidth * 2 / 3, lineHeight - 8), 4, 4);
        painter.restore();
        return;
    }
    const MemberAbstract& member = members_[index];
    const QImage picture = pictureOf(member);
    if (picture.isNull()) {
        painter.drawPixmap(avatarBox.toRect(), placeholderFor(member.gender));
    } else {
        QPainterPath circle;
        circle.addEllipse(avatarBox);
        // The circular clip is confined to the picture; left in place, it would cut off the name.
        painter.save();
        painter.setClipPath(circle);
        painter.drawImage(avatarBox, picture, coveringSource(picture.size(), avatarBox.size()));
        painter.restore();
    }
    const QString name = withoutBidiControls(member.firstName + QLatin1Char(' ') + member.lastName).trimmed();
    const QStringList lines = nameLinesOf(name, font, nameWidth);
    painter.setFont(font);
    if (member.withdrawalDate) {
        double widest = 0;
        for (const QString& line : lines)
            widest = std::max<double>(widest, metrics.horizontalAdvance(line));
        // Eight units are added on each side of the widest line: 60 gives a pill 76 wide. It is
        // painted first so that the name lies on top.
        const QRectF pill(-widest / 2 - 8, nameTop - 1, widest + 16, double(lines.size()) * lineHeight + 2);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(withdrawnPill));
        painter.drawRoundedRect(pill, lineHeight / 2.0, lineHeight / 2.0);
    }
    // The pill leaves the painter without a pen, and the text needs one.
    painter.setPen(theme::color(theme::colors::text));
    for (int i = 0; i < lines.size(); ++i)
        painter.drawText(QRectF(-nameWidth / 2, nameTop + i * lineHeight, nameWidth, lineHeight),
                         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, lines[i]);
    painter.restore();
}

void DashboardMemberStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!failed_) {
        const double bandWidth = extent_ * magnification / squeeze * 0.9;
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(theme::colors::selectionBand));
        painter.drawRoundedRect(QRectF(width() / 2.0 - bandWidth / 2, 6, bandWidth, height() - 12), 8, 8);
    }
    const int count = loaded_ ? int(members_.size()) : 1;
    for (int i = 0; i < count; ++i) {
        const double centre = loaded_ ? itemCentre(i) : width() / 2.0;
        // Items more than one extent outside are skipped, which also keeps pictureOf from asking
        // for their pictures.
        if (centre < -extent_ || centre > width() + extent_)
            continue;
        const double distance = std::abs(i * extent_ - offset_) / extent_;
        // The scale falls evenly from magnification at the centre to 1 at one extent away: were
        // magnification 1.5, an item half an extent away would get 1.25.
        const double scale = 1 + (magnification - 1) * std::max(0.0, 1 - distance);
        paintItem(painter, loaded_ ? i : -1, centre, loaded_ ? scale : magnification);
    }
    // Painted last so that the line lies over the items.
    if (clock_->isRunning())
        paintProgressLine(painter,
                          QRectF(0, height() - theme::metrics::progressLineHeight, width(),
                                 theme::metrics::progressLineHeight),
                          theme::color(theme::colors::primary), clock_->phase());
}

} // namespace pelvora
