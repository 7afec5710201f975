/*
 * Paints the card of a fund account, the card for adding one and the row of dots that shows which
 * slots are filled. Taps and press keys only emit signals; the look changes when `setSelected()`
 * or `setDots()` is called. On the account card one value, `opacity_`, drives everything: the fade
 * writes it, `applyOpacity()` hands it to the menu button and asks for a repaint, and
 * `paintEvent()` derives both the card's faintness and the selection bar from it. The dots keep
 * their targets in `filled_` and the strength now drawn in `shown_`.
 */
#include "features/ledger/accounts/fund_account_card.h"

#include "features/ledger/accounts/fund_account_texts.h"
#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/press_keys.h"
#include "ui_kit/style/account_theme.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/number_font.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextLayout>
#include <QToolButton>
#include <QVariantAnimation>

#include <cmath>

namespace pelvora {

namespace {

namespace c = theme::colors;
// Also the zero point of the selection bar: `paintEvent()` maps 0.4 to no bar and 1 to the full
// bar.
constexpr double unselectedOpacity = 0.4;
constexpr int fadeMs = 150;
constexpr int radius = 8;
constexpr int logoSide = 64;
constexpr double logoOpacity = 0.25;
constexpr double logoTurn = -15;
constexpr int tapSlop = 6;
// The number lines' insets on both sides, top to bottom.
constexpr int lineInsets[3] = {16, 21, 25};

// A widget holds one graphics effect and owns it. The shadow takes that place on the card, so the
// card's own fade is done with the painter's opacity.
void addShadow(QWidget* card) {
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setColor(theme::color(theme::accounts::cardShadow));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 3);
    card->setGraphicsEffect(shadow);
}

// Each axis is checked alone: a move of (5, -5) is still a tap, a move of (6, 0) is not.
bool isTap(const QPointF& from, const QPointF& to) {
    return std::abs(to.x() - from.x()) < tapSlop && std::abs(to.y() - from.y()) < tapSlop;
}

} // namespace

// The first opacity is set directly from `account.selected`, so a new card appears in its final
// state without a fade.
FundAccountCard::FundAccountCard(const FundAccount& account, std::optional<Bank> bank,
                                 RemoteImageCache* images, QWidget* parent)
    : QWidget(parent), accountId_(account.id), title_(account.title), lines_(accountNumberLines(account)),
      images_(images), selected_(account.selected), opacity_(account.selected ? 1 : unselectedOpacity),
      fade_(new QVariantAnimation(this)), menu_(new QToolButton(this)) {
    setObjectName(QStringLiteral("fundAccountCard"));
    setAccessibleName(title_); // the painted title, for assistive tools
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    openOnPressKeys(this, [this] { emit toggleRequested(); });
    // A bank id without a matching `bank` gives `unknownBank`, for which `paintLogo()` draws
    // nothing; no id at all gives the generic bank icon.
    if (!account.bankID)
        logo_ = AccountCardLogo::noBank;
    else if (bank)
        logo_ = AccountCardLogo::bankLogo;
    else
        logo_ = AccountCardLogo::unknownBank;
    // `bankLogo` implies that `bank` has a value, so it can be dereferenced here. `images` may be
    // null, and then no logo is drawn.
    if (logo_ == AccountCardLogo::bankLogo && images_ && !bank->logoURL.isEmpty()) {
        logoUrl_ = bank->logoURL;
        connect(images_, &RemoteImageCache::ready, this, [this](const QString& url) {
            if (url == logoUrl_)
                update();
        });
        // The result is dropped because `paintLogo()` asks again on each paint. The connection is
        // made first, so a `ready` emitted during this call would not be missed.
        images_->bytes(logoUrl_);
    }
    addShadow(this);

    menu_->setObjectName(QStringLiteral("accountCardMenu"));
    setAccessibleTexts(menu_, kit_texts::options); // an icon alone
    menu_->setIcon(makeIcon(Icon::moreVert, 24, theme::color(c::white)));
    menu_->setIconSize({24, 24});
    menu_->setFixedSize(36, 36);
    menu_->setAutoRaise(true);
    menu_->setCursor(Qt::ArrowCursor);
    // The button paints itself, so the painter's opacity in the card's `paintEvent()` does not
    // reach it; it needs an effect of its own.
    menu_->setGraphicsEffect(new QGraphicsOpacityEffect(menu_));
    connect(menu_, &QToolButton::clicked, this, &FundAccountCard::menuRequested);

    fade_->setEasingCurve(QEasingCurve::Linear);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        opacity_ = value.toDouble();
        applyOpacity();
    });
    // Brings the button to the starting opacity; its effect must already be installed.
    applyOpacity();
}

// Fades from the opacity now shown, not from the opposite end, so a change in mid-fade does not
// jump: deselecting at 0.7 runs from 0.7 to 0.4. A scaled duration of zero or less sets the target
// at once.
void FundAccountCard::setSelected(bool selected) {
    if (selected == selected_)
        return;
    selected_ = selected;
    const double target = selected ? 1 : unselectedOpacity;
    // Stopped before either branch, as a fade still running would overwrite `opacity_` on its next
    // tick.
    fade_->stop();
    const int duration = theme::motion::scaled(fadeMs);
    if (duration <= 0) {
        opacity_ = target;
        applyOpacity();
        return;
    }
    fade_->setDuration(duration);
    fade_->setStartValue(opacity_);
    fade_->setEndValue(target);
    fade_->start();
}

void FundAccountCard::applyOpacity() {
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(menu_->graphicsEffect()))
        effect->setOpacity(opacity_);
    update();
}

// Measures the line at 100 pixels and scales in proportion. With width 300 and inset 16, 268
// pixels are free; a line measuring 1000 gets floor(26.8) = 26. Rounding down favours staying
// inside the insets, and the result is at least 1 because a font's pixel size must be positive.
int FundAccountCard::fittedPixelSize(const QString& line, int width, int inset, bool bold) {
    const int available = width - 2 * inset;
    if (line.isEmpty() || available <= 0)
        return 1;
    constexpr int probe = 100;
    const QFontMetricsF metrics(accountNumberFont(probe, bold));
    const double advance = metrics.horizontalAdvance(line);
    if (advance <= 0)
        return 1;
    return std::max(1, static_cast<int>(std::floor(probe * available / advance)));
}

// The position is computed for left to right and mirrored by `visualRect()`: on a card 300 wide
// the 36-pixel button goes to x = 260, or to 4 in right to left.
void FundAccountCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The menu button at the card's end (the left in right to left), at the top.
    const QRect box = QStyle::visualRect(
        layoutDirection(), rect(), QRect(width() - menu_->width() - 4, 4, menu_->width(), menu_->height()));
    menu_->move(box.topLeft());
}

void FundAccountCard::paintLogo(QPainter& painter) {
    // In the card's start corner at the bottom, turned and faint.
    const QRect corner =
        QStyle::visualRect(layoutDirection(), rect(),
                           QRect(width() - logoSide - 10, height() - logoSide - 10, logoSide, logoSide));
    painter.save();
    // The origin moves to the middle of the logo and `box` is centred on it, so the logo turns
    // about its own centre, counterclockwise for a negative angle.
    painter.translate(QRectF(corner).center());
    painter.rotate(logoTurn);
    const QRectF box(-logoSide / 2.0, -logoSide / 2.0, logoSide, logoSide);
    if (logo_ == AccountCardLogo::noBank) {
        paintIcon(painter, box, Icon::accountBalance, theme::color(theme::accounts::noBankMark));
    } else if (logo_ == AccountCardLogo::bankLogo && images_ && !logoUrl_.isEmpty()) {
        // Without bytes, or with bytes that do not decode, the gradient is simply left bare;
        // `ready` triggers another paint.
        if (const std::optional<QByteArray> bytes = images_->bytes(logoUrl_)) {
            const QImage image = QImage::fromData(*bytes);
            if (!image.isNull()) {
                // Multiplied, not set, so the logo fades with the card: 0.25 when selected, 0.4 ×
                // 0.25 = 0.1 when not. `restore()` gives the text its opacity back.
                painter.setOpacity(painter.opacity() * logoOpacity);
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(box, image);
            }
        }
    }
    painter.restore();
}

void FundAccountCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity_);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, theme::color(theme::accounts::cardStart));
    gradient.setColorAt(1, theme::color(theme::accounts::cardEnd));
    painter.fillPath(shape, gradient);
    // Stays in force for all that follows, so the logo, text and bar are cut at the rounded
    // corners.
    painter.setClipPath(shape);
    paintLogo(painter);

    // The title at the start, beside the menu button, two lines at most.
    const QColor white = theme::color(c::white);
    painter.setPen(white);
    QFont titleFont = theme::text::body.font();
    // A ninth of the height within limits: 135 gives 15, while 90 is raised to 13 and 180 lowered
    // to 18.
    titleFont.setPixelSize(std::clamp(height() / 9, 13, 18));
    titleFont.setBold(true);
    painter.setFont(titleFont);
    const QFontMetrics titleMetrics(titleFont);
    // Laid out from the start (the menu button stands at the end), then mirrored for right to left.
    const QRect titleBox(16, 12, std::max(0, width() - menu_->width() - 24), 2 * titleMetrics.lineSpacing());
    // Eliding works on a single line, so it is given the width of two and the result is wrapped
    // afterwards. `simplified()` turns line breaks in the title into spaces.
    const QString elided = titleMetrics.elidedText(title_.simplified(), Qt::ElideRight, 2 * titleBox.width());
    painter.drawText(QStyle::visualRect(layoutDirection(), rect(), titleBox),
                     Qt::AlignTop | Qt::AlignAbsolute | Qt::AlignRight | Qt::TextWordWrap, elided);

    // The number lines, left to right, each scaled to the width between its insets, in the lower part.
    const QString lines[3] = {lines_.card, lines_.account, lines_.iban};
    // The three rows share the band from 45% to 92% of the height. At height 200 that is 90 to
    // 184, each row about 31.3 high, which caps the font at 28 pixels.
    const double top = height() * 0.45;
    const double row = (height() * 0.92 - top) / 3;
    for (int i = 0; i < 3; ++i) {
        const bool bold = i == 0;
        // The smaller of the width fit and the row cap wins, so a short number does not outgrow
        // its row.
        const int size = std::min(fittedPixelSize(lines[i], width(), lineInsets[i], bold),
                                  std::max(1, static_cast<int>(row * 0.9)));
        painter.setFont(accountNumberFont(size, bold));
        const QRectF box(lineInsets[i], top + i * row, width() - 2 * lineInsets[i], row);
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute | Qt::TextSingleLine,
                         lines[i]);
    }

    // The selection bar at the middle of the bottom edge.
    const double progress = (opacity_ - unselectedOpacity) / (1 - unselectedOpacity);
    // The bar grows with the fade: on a card 300 wide it is 45 at opacity 0.7 and 90 at full
    // opacity. The clamp keeps values outside the range from giving a negative or overlong bar.
    const double barWidth = width() * 0.3 * std::clamp(progress, 0.0, 1.0);
    if (barWidth > 0.5) {
        // The bar shows progress by its width alone, so it is painted at full strength while the
        // card is still faint.
        painter.setOpacity(1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(white);
        painter.drawRoundedRect(QRectF((width() - barWidth) / 2, height() - 6, barWidth, 4), 2, 2);
    }
}

// Only notes where the press began; the decision falls on release. Accepting the event keeps it
// from going on to the parent.
void FundAccountCard::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    pressedAt_ = event->position();
    event->accept();
}

// Toggles only if the left button was pressed and released on the card with little movement, so a
// drag that starts here does not change the selection.
void FundAccountCard::mouseReleaseEvent(QMouseEvent* event) {
    const bool tap = pressed_ && event->button() == Qt::LeftButton &&
                     rect().contains(event->position().toPoint()) && isTap(pressedAt_, event->position());
    pressed_ = false;
    if (tap)
        emit toggleRequested();
}

AddAccountCard::AddAccountCard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("addAccountCard"));
    setAccessibleName(fund_account_texts::addAccount);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    openOnPressKeys(this, [this] { emit addRequested(); });
    addShadow(this);
}

void AddAccountCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, theme::color(c::white));
    // At height 160 the icon is 40 high and spans 40 to 80, ending at the middle; the label starts
    // 8 below it.
    const int icon = std::clamp(height() / 4, 24, 56);
    const QRectF iconBox((width() - icon) / 2.0, height() / 2.0 - icon, icon, icon);
    paintIcon(painter, iconBox, Icon::addCircle, theme::color(c::primary));
    QFont font = theme::text::body.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.setPen(theme::color(c::primary));
    painter.drawText(QRectF(0, height() / 2.0 + 8, width(), 28), Qt::AlignCenter,
                     fund_account_texts::addAccount);
}

// Accepting the press makes this widget the receiver of the matching release, where the signal is
// emitted.
void AddAccountCard::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

// Unlike the account card there is no movement limit: a left release anywhere inside the card
// counts.
void AddAccountCard::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit addRequested();
}

// `filled_` and `shown_` must keep the same length, as the loops run over one and index both.
AccountSelectionDots::AccountSelectionDots(QWidget* parent)
    : QWidget(parent), filled_(account_cards::slotCount, false), shown_(account_cards::slotCount, 0),
      fade_(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("accountSelectionDots"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const double step = value.toDouble();
        for (int i = 0; i < shown_.size(); ++i) {
            const double target = filled_[i] ? 1 : 0;
            // Covers a share of what is left, not of the whole way, so ticks add up: from 0
            // towards 1, two ticks at 0.5 give 0.5 and then 0.75. A tick at 1 lands on the target.
            shown_[i] = shown_[i] + (target - shown_[i]) * step;
        }
        update();
    });
    connect(fade_, &QVariantAnimation::finished, this, [this] {
        for (int i = 0; i < shown_.size(); ++i)
            shown_[i] = filled_[i] ? 1 : 0;
        update();
    });
}

void AccountSelectionDots::setDots(const QList<bool>& filled) {
    filled_ = filled;
    // A shorter list is padded with empty dots and a longer one cut, which keeps the length equal
    // to that of `shown_`.
    filled_.resize(account_cards::slotCount, false);
    const int duration = theme::motion::scaled(fadeMs);
    fade_->stop();
    if (duration <= 0) {
        for (int i = 0; i < shown_.size(); ++i)
            shown_[i] = filled_[i] ? 1 : 0;
        update();
        return;
    }
    fade_->setDuration(duration);
    // `shown_` is not reset, so a fade interrupted by new dots carries on from the strengths on
    // screen.
    fade_->start();
}

// 14 is a dot of 8 plus a gap of 6, the sizes used in `paintEvent()`; change them together.
QSize AccountSelectionDots::sizeHint() const {
    return {account_cards::slotCount * 14, 16};
}

void AccountSelectionDots::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    constexpr double dot = 8;
    constexpr double gap = 6;
    const auto count = double(shown_.size());
    const double total = count * dot + (count - 1) * gap;
    const double start = (width() - total) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QColor ring = theme::color(theme::accounts::dot);
    for (int i = 0; i < shown_.size(); ++i) {
        // The first dot is at the right in right to left. With three dots in a width of 42,
        // `start` is 3 and x runs 31, 17, 3 instead of 3, 17, 31.
        const double x = rtl ? width() - start - (i + 1) * dot - i * gap : start + i * (dot + gap);
        const QRectF box(x, (height() - dot) / 2, dot, dot);
        painter.setPen(QPen(ring, 1));
        QColor fill = ring;
        // Only the fill fades; the outline is drawn at full strength, so an empty slot remains
        // visible as a ring.
        fill.setAlphaF(float(shown_[i]));
        painter.setBrush(fill);
        painter.drawEllipse(box);
    }
}

} // namespace pelvora
