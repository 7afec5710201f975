#include "ui_kit/lists/panels/statistics_panels.h"

#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/style/list_theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace pelvora {

namespace l = theme::lists;

namespace {

QLabel* line(const QString& text, int size, bool bold, QRgb color) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Right to left also for a text of digits alone, whose first strong character Qt would read as none.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    label->setFont(theme::TextStyle{size, bold ? QFont::Bold : QFont::Normal}.font());
    label->setStyleSheet(QStringLiteral("color: %1").arg(theme::color(color).name(QColor::HexArgb)));
    return label;
}

} // namespace

StatisticsPanel::StatisticsPanel(QWidget* header, QRgb circleColor, QRgb borderColor,
                                 std::function<void()> onTap, const QList<QWidget*>& rows, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("statisticsPanel"));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(QStringLiteral("#statisticsPanel { background: white; border-radius: 4px; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 10, 10);
    row->setSpacing(10);
    auto* circle = new QFrame(this);
    circle->setObjectName(QStringLiteral("panelCircle"));
    circle->setFixedSize(64, 64);
    circle->setStyleSheet(
        QStringLiteral("#panelCircle { background: %1; border: 2px solid %2; border-radius: 32px; }")
            .arg(theme::color(circleColor).name(QColor::HexArgb),
                 theme::color(borderColor).name(QColor::HexArgb)));
    auto* inCircle = new QVBoxLayout(circle);
    inCircle->setContentsMargins(8, 8, 8, 8);
    inCircle->addWidget(header, 0, Qt::AlignCenter);
    row->addWidget(circle, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setSpacing(2);
    for (QWidget* r : rows)
        column->addWidget(r);
    row->addLayout(column, 1);
}

void StatisticsPanel::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

AmountStatisticsPanel::AmountStatisticsPanel(Icon icon, QRgb color, std::function<void()> onTap,
                                             const QString& title, const QString& total,
                                             const AmountPanelLine& second, const AmountPanelLine& third,
                                             QWidget* parent)
    : StatisticsPanel(new IconView(icon, 32, theme::colors::white), color, l::panelBorder, std::move(onTap),
                      {line(title, 16, true, theme::colors::text),
                       line(total, 16, false, theme::colors::text),
                       line(second.label + QStringLiteral(": ") + second.amount, 13, false, l::panelGrey),
                       line(third.label + QStringLiteral(": ") + third.amount, 13, false, l::panelGrey)},
                      parent) {}

CountStatisticsPanel::CountStatisticsPanel(QWidget* header, QRgb borderColor, std::function<void()> onTap,
                                           const QString& title, qint64 total, qint64 normal,
                                           qint64 emergency, QWidget* parent)
    : StatisticsPanel(
          header, theme::colors::white, borderColor, std::move(onTap),
          {line(title, 16, true, theme::colors::text),
           line(QString::number(total), 16, false, theme::colors::text),
           line(list_texts::normal + QStringLiteral(": ") + QString::number(normal), 13, false, l::panelGrey),
           line(list_texts::emergency + QStringLiteral(": ") + QString::number(emergency), 13, false,
                l::panelGrey)},
          parent) {}

StatisticsPanel* makeAmountStatisticsPanel(Icon icon, QRgb color, std::function<void()> onTap,
                                           const QString& title, const QString& total,
                                           const AmountPanelLine& second, const AmountPanelLine& third,
                                           QWidget* parent) {
    return new AmountStatisticsPanel(icon, color, std::move(onTap), title, total, second, third, parent);
}

StatisticsPanel* makeCountStatisticsPanel(QWidget* header, QRgb borderColor, std::function<void()> onTap,
                                          const QString& title, qint64 total, qint64 normal, qint64 emergency,
                                          QWidget* parent) {
    return new CountStatisticsPanel(header, borderColor, std::move(onTap), title, total, normal, emergency,
                                    parent);
}

UnreadBadge::UnreadBadge(QWidget* parent) : QLabel(list_texts::unread, parent) {
    setObjectName(QStringLiteral("unreadBadge"));
    setFont(ExpandableListRow::unreadBadgeFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QRect UnreadBadge::capsule() const {
    const QFontMetrics metrics(ExpandableListRow::unreadBadgeFont());
    return {0, 0, metrics.horizontalAdvance(text()) + 2 * l::pillPadding,
            std::max(l::pillHeight, metrics.height() + 2)};
}

QSize UnreadBadge::sizeHint() const {
    return capsule().size();
}

QSize UnreadBadge::minimumSizeHint() const {
    return sizeHint();
}

void UnreadBadge::paintEvent(QPaintEvent*) {
    // The same capsule as a row's unread marker, its text inside it.
    QPainter painter(this);
    QRect shown = capsule();
    shown.moveCenter(rect().center());
    ExpandableListRow::paintUnreadBadge(painter, shown);
}

ToolbarStrip::ToolbarStrip(QWidget* child, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("toolbarStrip"));
    setStyleSheet(
        QStringLiteral("#toolbarStrip { background: %1; }").arg(theme::color(theme::colors::primary).name()));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(theme::color(l::stripShadow));
    shadow->setBlurRadius(2);
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(child);
}

} // namespace pelvora
