/*
 * Builds menu entries out of widgets and makes them behave like ordinary menu items. The action
 * owns the click filter and feeds the visible parts through its signals: toggled drives the radio
 * mark, changed drives the label's colour. The label keeps its full text and cuts it again on each
 * resize, since the width is known only after layout.
 */
#include "ui_kit/lists/chrome/popup_menu_entries.h"

#include "ui_kit/elements/elided_lines.h"
#include "ui_kit/style/theme.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QVariantAnimation>

namespace pelvora {

namespace {

constexpr int entryHeight = 48;
constexpr int entryInset = 16;
constexpr int labelLines = 2;
constexpr int markBase = 40; // a radio's square at the standard density; each density step is 4
constexpr double desktopDensity = -2;
constexpr double touchDensity = -1.5;

// Turns a click anywhere on the entry into the action's trigger and closes the menu.
class EntryClicks : public QObject {
public:
    // The action is the filter's parent, so the filter lives no longer than the action it
    // triggers.
    EntryClicks(QWidgetAction* action, QMenu* menu) : QObject(action), action_(action), menu_(menu) {}

protected:
    // A release of another button, or one on a disabled action, passes on: the filter then neither
    // closes the menu nor triggers.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && action_->isEnabled()) {
            // Closing comes first, so slots of triggered run with the menu already closed.
            menu_->close();
            action_->trigger();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidgetAction* action_;
    QMenu* menu_;
};

} // namespace

PopupMenuLabel::PopupMenuLabel(const QString& text, QWidget* parent)
    : QLabel(parent), full_(text), target_(theme::color(theme::colors::text)),
      inkChange_(new QVariantAnimation(this)) {
    inkChange_->setEasingCurve(QEasingCurve::Linear);
    connect(inkChange_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { paintInk(value.value<QColor>()); });
    paintInk(target_);
    setTextFormat(Qt::PlainText);
    setFont(theme::TextStyle{14, QFont::Normal}.font());
    setAlignment(Qt::AlignCenter);
    setLayoutDirection(Qt::RightToLeft);
    // Needs the font set above, because the limit is two of its line spacings plus 2.
    setMaximumHeight(labelLines * fontMetrics().lineSpacing() + 2);
    setText(text);
}

QColor PopupMenuLabel::ink() const {
    return palette().color(QPalette::WindowText);
}

// The disabled group gets the same ink, so a disabled label shows the colour set here and not the
// style's own grey.
void PopupMenuLabel::paintInk(const QColor& ink) {
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, ink);
    colors.setColor(QPalette::Disabled, QPalette::WindowText, ink);
    setPalette(colors);
}

void PopupMenuLabel::setInk(const QColor& ink) {
    // Compared with the target, not the colour on screen: QAction::changed also fires for text or
    // check changes, and these must not restart a running fade.
    if (ink == target_)
        return;
    target_ = ink;
    inkChange_->stop();
    const int duration = theme::motion::scaled(styleChangeMs);
    if (duration <= 0) {
        paintInk(ink);
        return;
    }
    inkChange_->setDuration(duration);
    // Starting from the colour on screen lets a change reversed halfway fade back without a jump.
    inkChange_->setStartValue(this->ink());
    inkChange_->setEndValue(ink);
    inkChange_->start();
}

void PopupMenuLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void PopupMenuLabel::elide() {
    const QString shown = elidedLines(full_, font(), contentsRect().width(), labelLines);
    // Setting a label's text can cause another layout and resize; skipping an equal text ends that
    // round.
    if (shown != text())
        setText(shown);
}

// Gives 40 - 8 = 32 on the desktop and 40 - 6 = 34 elsewhere.
int MenuEntryAction::markSide() {
    const double density = theme::isDesktopLayout() ? desktopDensity : touchDensity;
    return int(markBase + 4 * density);
}

MenuEntryAction::MenuEntryAction(const QString& text, bool radio, QMenu* menu)
    : QWidgetAction(menu), entry_(new QWidget(menu)) {
    setText(text);
    entry_->setMinimumHeight(entryHeight);
    entry_->setLayoutDirection(Qt::RightToLeft);
    auto* row = new QHBoxLayout(entry_);
    row->setContentsMargins(entryInset, 0, entryInset, 0);
    if (radio) {
        mark_ = new QRadioButton(entry_);
        // Clicks fall through to the entry, where the filter waits for them; the label does the
        // same.
        mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark_->setFocusPolicy(Qt::NoFocus);
        // The mark only mirrors its action, so Qt's grouping of sibling radio buttons must not
        // change it.
        mark_->setAutoExclusive(false);
        mark_->setFixedSize(markSide(), markSide());
        setCheckable(true);
        connect(this, &QAction::toggled, mark_, &QRadioButton::setChecked);
        row->addWidget(mark_);
    }
    label_ = new PopupMenuLabel(text, entry_);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (radio)
        label_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter); // start-aligned
    row->addWidget(label_, 1);
    connect(this, &QAction::changed, label_, [this] {
        label_->setInk(theme::color(isEnabled() ? theme::colors::text : theme::colors::disabled));
    });
    entry_->installEventFilter(new EntryClicks(this, menu));
    setDefaultWidget(entry_);
}

} // namespace pelvora
