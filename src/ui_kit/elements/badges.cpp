/*
 * Small widgets that paint themselves: text and count pills, an icon badge pinned to a view's
 * corner, a gender placeholder and an account's bank icon. Most are fixed by their constructor
 * arguments and merely draw them. The bank icon also depends on a shared image cache: its
 * constructor finds the logo address and starts the load, the cache's ready signal triggers a
 * repaint, and shown() works out the state afresh on each paint.
 */
#include "ui_kit/elements/badges.h"

#include "api/funds/bank_repository.h"
#include "ui_kit/elements/avatar.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace pelvora {

namespace {
constexpr double pillRadius = 32;
constexpr QRgb cornerBadgeColor = 0xFF4CAF50;
constexpr QRgb maleTint = 0x550277BD;
constexpr QRgb femaleTint = 0x44E91E63;
constexpr QRgb otherTint = 0xFFB0B0B0;
constexpr QRgb brokenLogo = 0xFF607D8B;
constexpr QRgb noBankColor = 0xFF666666;

void fillPill(QPainter& painter, const QRectF& box, const QColor& color) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // Half the height caps the radius, so low pills get fully round ends: a height of 22 gives 11,
    // while 80 gives 32.
    const double radius = std::min(pillRadius, box.height() / 2);
    painter.drawRoundedRect(box, radius, radius);
}
} // namespace

PillLabel::PillLabel(QString text, int fontSize, QColor textColor, QColor background, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(theme::text::body.font()),
      textColor_(std::move(textColor)), background_(std::move(background)) {
    font_.setPixelSize(fontSize);
}

QSize PillLabel::sizeHint() const {
    const QFontMetrics metrics(font_);
    // The 16 and 2 are the margins that paintEvent() takes off again, 8 at each side and 1 above
    // and below; change both together.
    return {metrics.horizontalAdvance(text_) + 16, metrics.height() + 2};
}

void PillLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    fillPill(painter, rect(), background_);
    painter.setFont(font_);
    painter.setPen(textColor_);
    painter.drawText(rect().adjusted(8, 1, -8, -1), Qt::AlignCenter, text_);
}

CountBadge::CountBadge(int count, QColor color, QWidget* parent)
    : QWidget(parent), text_(QString::number(count)), color_(std::move(color)) {
    // Set on the widget so that sizeHint() measures with the same font the painter starts with.
    setFont(theme::text::subtitle.font());
}

QSize CountBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    // Short counts keep the minimum: a text 8 wide needs 20 and gets 22, one 30 wide gets 42.
    return {std::max(22, metrics.horizontalAdvance(text_) + 12), std::max(22, metrics.height())};
}

void CountBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    fillPill(painter, rect(), color_);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(6, 1, -6, 1), Qt::AlignCenter, text_);
}

namespace {
class IconPill : public QWidget {
public:
    explicit IconPill(QWidget* parent) : QWidget(parent) { setFixedSize(24, 24); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(cornerBadgeColor));
        // A radius of 12 on a 24×24 widget makes a full circle.
        painter.drawRoundedRect(rect(), 12, 12);
        paintIcon(painter, QRectF(4, 4, 16, 16), Icon::editOutlined, Qt::white);
    }
};
} // namespace

// The layout takes over the view but not the badge, which is placed by hand in resizeEvent() so
// that it can overlap the view's margin.
CornerIconBadge::CornerIconBadge(QWidget* view, QWidget* parent)
    : QWidget(parent), view_(view), badge_(new IconPill(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(view_);
}

void CornerIconBadge::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The lower starting corner, 4 outside the view (the view sits 4 inside this box).
    const int x = layoutDirection() == Qt::RightToLeft ? width() - badge_->width() : 0;
    // In a 100×100 box the 24×24 badge lands at (0, 76), or at (76, 76) in a right-to-left layout.
    // It is raised because the view would otherwise cover it where they overlap.
    badge_->move(x, height() - badge_->height());
    badge_->raise();
}

GenderBadge::GenderBadge(QString gender, int size, QWidget* parent)
    : QWidget(parent), gender_(std::move(gender)), size_(size) {}

// The comparison is exact, so an empty string or any other spelling gets the neutral tint.
QRgb genderTint(const QString& gender) {
    if (gender == QStringLiteral("مرد"))
        return maleTint;
    if (gender == QStringLiteral("زن"))
        return femaleTint;
    return otherTint;
}

QColor GenderBadge::tint() const {
    // The male and female tints are translucent; fromRgba keeps their alpha, which the plain
    // QColor(QRgb) constructor would drop.
    return QColor::fromRgba(genderTint(gender_));
}

void GenderBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int side = std::min(width(), height());
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    paintPlaceholderCircle(painter, box);
    QPainterPath circle;
    circle.addEllipse(box);
    painter.setClipPath(circle);
    // The icon is larger than the circle and pushed down and to the left, so the clip cuts it off.
    // With a side of 48 it is 60 wide and starts at (-12, 0), which lines up its top and right
    // edges with the box.
    const double icon = side + 12;
    paintIcon(painter, QRectF(box.center().x() - icon / 2 - 6, box.center().y() - icon / 2 + 6, icon, icon),
              Icon::person, tint());
}

AccountBankIcon::AccountBankIcon(FundAccountRef account, const std::shared_ptr<BankRepository>& banks,
                                 RemoteImageCache* images, QWidget* parent)
    : QWidget(parent), account_(std::move(account)) {
    setFixedSize(side, side);
    if (!account_.bankID)
        return; // no bank: no lookup, no request
    // The return value is not used; what counts from here on is whether account_.bank is set.
    if (banks)
        bankOfAccount(account_, *banks);
    if (!account_.bank || account_.bank->logoURL.isEmpty())
        return;
    bankKnown_ = true;
    logoUrl_ = account_.bank->logoURL;
    images_ = images;
    if (!images_)
        return;
    // The cache serves many addresses, so signals for others are ignored. Connecting before the
    // first bytes() call means a signal sent during that call is not missed.
    connect(images_, &RemoteImageCache::ready, this, [this](const QString& url) {
        if (url == logoUrl_)
            update();
    });
    // Called for its side effect: the first request for an address starts its load.
    images_->bytes(logoUrl_);
}

// A decodable cached copy counts as the logo even while the fresh file is still on its way. Bytes
// that do not decode count as loading until the cache is done with the address, then as no logo.
AccountBankIcon::Shown AccountBankIcon::shown() const {
    if (!account_.bankID)
        return Shown::noBank;
    if (!bankKnown_ || !images_)
        return Shown::noLogo;
    const std::optional<QByteArray> bytes = images_->bytes(logoUrl_);
    if (bytes && !QImage::fromData(*bytes).isNull())
        return Shown::logo;
    return images_->isLoaded(logoUrl_) ? Shown::noLogo : Shown::loading;
}

void AccountBankIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    switch (shown()) {
    case Shown::noBank:
        paintIcon(painter, rect(), Icon::accountBalanceWallet, theme::color(noBankColor));
        break;
    case Shown::noLogo:
        paintIcon(painter, rect(), Icon::brokenImage, theme::color(brokenLogo));
        break;
    case Shown::loading:
        break;
    case Shown::logo: {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // shown() has just found decodable bytes for this address, so the optional holds a value.
        const QImage logo = QImage::fromData(*images_->bytes(logoUrl_));
        painter.drawImage(rect(), logo);
        break;
    }
    }
}

} // namespace pelvora
