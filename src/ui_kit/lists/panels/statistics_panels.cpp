#include "ui_kit/lists/panels/statistics_panels.h"
#include "ui_kit/forms/press_keys.h"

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
    if (onTap_) {
        setFocusPolicy(Qt::StrongFocus);
        openOnPressKeys(this, onTap_);
    }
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
    column->setObjectName(QStringLiteral("panelRows"));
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

namespace {

CountingValue* countingValue(qint64 value, const CountingStatisticsPanel::Setup& setup,
                             const theme::TextStyle& style) {
    CountingValue* shown =
        setup.counts ? static_cast<CountingValue*>(new AnimatedCountText(value, false, Qt::AlignLeft, style))
                     : new AnimatedMoneyText(value, style, setup.currency);
    // Right after its label in the right-to-left row.
    shown->setHorizontalAlignment(Qt::AlignRight);
    shown->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return shown;
}

QWidget* labelledValue(const QString& label, CountingValue* value, const theme::TextStyle& style) {
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    auto* name = new QLabel(label + QStringLiteral(":"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(style.font());
    name->setStyleSheet(QStringLiteral("color: %1").arg(style.qcolor().name(QColor::HexArgb)));
    line->addWidget(name);
    line->addWidget(value, 1);
    return row;
}

} // namespace

CountingStatisticsPanel::CountingStatisticsPanel(QWidget* header, QRgb circleColor, QRgb borderColor,
                                                 std::function<void()> onTap, const Setup& setup,
                                                 QWidget* parent)
    : StatisticsPanel(header, circleColor, borderColor, onTap, {}, parent),
      tappable_(static_cast<bool>(onTap)) {
    if (!tappable_)
        setCursor(Qt::ArrowCursor);
    auto* column = findChild<QVBoxLayout*>(QStringLiteral("panelRows"));
    const bool titled = !setup.title.isEmpty();
    const theme::TextStyle big{16, QFont::Normal, theme::colors::text, 1.0};
    const theme::TextStyle small{13, QFont::Normal, l::panelGrey, 1.0};
    if (titled) {
        column->addWidget(line(setup.title, 16, true, theme::colors::text));
        headline_ = countingValue(setup.headline, setup, big);
        column->addWidget(headline_);
    }
    for (const Line& l : setup.lines) {
        const theme::TextStyle& style = titled ? small : big;
        CountingValue* value = countingValue(l.value, setup, style);
        lines_.append(value);
        column->addWidget(labelledValue(l.label, value, style));
    }
}

void CountingStatisticsPanel::setValues(qint64 headline, const QList<qint64>& lines) {
    if (headline_)
        headline_->setTarget(headline);
    for (int i = 0; i < lines_.size() && i < lines.size(); ++i)
        lines_[i]->setTarget(lines[i]);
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
