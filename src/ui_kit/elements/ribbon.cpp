/*
 * Draws a slanted text band over the top starting corner of a wrapped view, and derives a role's
 * title and colour from fund permissions. Ribbon holds the view in a layout and keeps a Band child
 * above it at full size. The Band paints through the owner's current RibbonBannerPainter, so
 * replacing that object and updating the Band is enough to change the ribbon.
 */
#include "ui_kit/elements/ribbon.h"

#include "ui_kit/style/theme.h"

#include <QEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTextOption>
#include <QVBoxLayout>

namespace pelvora {

namespace {
// 11.25 logical pixels (as every size of the kit), not points: at 15 px the text overflowed the 15-high band
// and lost its ends at the view's edges.
constexpr int textPixelSize = 11;
constexpr double textLineHeight = 1.4;
constexpr int maxLines = 2;
const QString topManager = QStringLiteral("مدیر کل");
const QString manager = QStringLiteral("مدیر");
const QString observer = QStringLiteral("ناظر");
} // namespace

RibbonBannerPainter::RibbonBannerPainter(QString message, QColor color, QColor textColor)
    : message_(std::move(message)), color_(std::move(color)), textColor_(std::move(textColor)) {}

bool RibbonBannerPainter::differsFrom(const RibbonBannerPainter& other) const {
    // The text colour is not compared, so a change in that alone counts as no difference.
    return message_ != other.message_ || color_ != other.color_;
}

void RibbonBannerPainter::layOut() {
    QFont font(theme::fontFamily);
    font.setPixelSize(textPixelSize);
    layout_ = std::make_unique<QTextLayout>(message_, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout_->setTextOption(option);
    const double width = 2 * bandHalfWidth;
    const double lineStep = QFontMetricsF(font).height() * textLineHeight;
    layout_->beginLayout();
    double y = 0;
    lines_ = 0;
    // Text beyond the second line is dropped without an ellipsis.
    while (lines_ < maxLines) {
        QTextLine line = layout_->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Each line is centred in a step of 1.4 font heights; `y` ends as the height of the whole
        // text.
        line.setPosition(QPointF(0, y + (lineStep - line.height()) / 2));
        y += lineStep;
        ++lines_;
    }
    layout_->endLayout();
    textHeight_ = y;
}

void RibbonBannerPainter::paint(QPainter& painter, const QSize& size, Qt::LayoutDirection direction) {
    // Laid out once, at the first paint, and kept: a new message needs a new painter object.
    if (!layout_)
        layOut();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (direction == Qt::RightToLeft) {
        // The origin must move to the right corner before the turn, so that the band pivots on
        // that corner. Left-to-right uses the left corner, where the origin already lies.
        painter.translate(size.width(), 0);
        painter.rotate(45);
    } else {
        painter.rotate(-45);
    }
    painter.fillRect(QRectF(-bandHalfWidth, bandTop, 2 * bandHalfWidth, bandHeight), color_);
    painter.setPen(textColor_);
    // Leaves one band height free above and below, so that text taller than the band is not cut at
    // its edges.
    painter.setClipRect(QRectF(-bandHalfWidth, bandTop - bandHeight, 2 * bandHalfWidth, 3 * bandHeight));
    // For text taller than the band the offset turns negative, and the text sticks out equally on
    // both sides.
    layout_->draw(&painter, QPointF(-bandHalfWidth, bandTop + (bandHeight - textHeight_) / 2));
    painter.restore();
}

class Ribbon::Band : public QWidget {
public:
    explicit Band(Ribbon* owner) : QWidget(owner), owner_(owner) {
        // Lets clicks through to the view, which the band covers completely.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        owner_->painter_->paint(painter, size(), owner_->layoutDirection());
    }

private:
    Ribbon* owner_;
};

Ribbon::Ribbon(QWidget* view, const QString& message, QColor color, RibbonLocation, QWidget* parent)
    : QWidget(parent), view_(view), painter_(std::make_unique<RibbonBannerPainter>(message, color)),
      band_(new Band(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (view_) {
        column->addWidget(view_);
        view_->installEventFilter(this);
    }
    // Adding the view made it a later child and so put it above the band. The band is outside the
    // layout; resizeEvent gives it its size.
    band_->raise();
}

void Ribbon::setRibbon(const QString& message, QColor color) {
    auto next = std::make_unique<RibbonBannerPainter>(message, color);
    if (!next->differsFrom(*painter_))
        return;
    painter_ = std::move(next);
    band_->update();
}

void Ribbon::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    band_->setGeometry(rect());
    band_->raise();
}

bool Ribbon::eventFilter(QObject* watched, QEvent* event) {
    // Keeps the band on top when the view is shown again; the event still goes on to the view.
    if (watched == view_ && event->type() == QEvent::Show)
        band_->raise();
    return QWidget::eventFilter(watched, event);
}

std::optional<QString> roleTitle(const FundPermissions& p) {
    if (p.all)
        return topManager;
    const AccessLevel sections[] = {p.fundAccounts,   p.members,   p.deposits, p.loans,        p.loanTurns,
                                    p.incomeExpenses, p.transfers, p.requests, p.notifications};
    bool anyRead = false;
    for (AccessLevel level : sections) {
        // One section with write access is enough, so the loop can stop here. Read access has to
        // wait for the end, since a later section may still be readWrite: read on loans and
        // readWrite on transfers give `manager`.
        if (level == AccessLevel::readWrite)
            return manager;
        anyRead = anyRead || level == AccessLevel::read;
    }
    if (anyRead)
        return observer;
    return std::nullopt;
}

QColor roleColor(const QString& title) {
    // Matches the title's text, so any title other than these two gets the last colour, including
    // ones roleTitle does not produce.
    if (title == topManager)
        return QColor::fromRgba(0xFFD17172);
    if (title == manager)
        return QColor::fromRgba(0xFF678CC3);
    return QColor::fromRgba(0xFF709A73);
}

RoleBadge::RoleBadge(QWidget* view, const QString& title, QWidget* parent)
    : Ribbon(view, title, roleColor(title), RibbonLocation::topStart, parent) {}

QWidget* makeRoleBadge(const std::optional<QString>& title, QWidget* view) {
    // Without a title the caller gets its own view back, unwrapped. Otherwise the badge takes the
    // view as its child and is returned without a parent.
    if (!title)
        return view;
    return new RoleBadge(view, *title);
}

} // namespace pelvora
