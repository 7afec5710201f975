#include "ui_kit/lists/chrome/popup_menu_entries.h"

#include "ui_kit/style/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTextLayout>

namespace pelvora {

namespace {

constexpr int entryHeight = 48;
constexpr int entryInset = 16;
constexpr int labelLines = 2;

// The text as laid out in `lines` lines of `width`, the last one elided when the text does not fit.
QString elidedToLines(const QString& text, const QFont& font, int width, int lines) {
    if (width <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList shown;
    for (int i = 0; i < lines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool last = i == lines - 1;
        const QString part =
            last ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength());
        shown << (last ? QFontMetrics(font).elidedText(part.trimmed(), Qt::ElideRight, width)
                       : part.trimmed());
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}

// Turns a click anywhere on the entry into the action's trigger and closes the menu.
class EntryClicks : public QObject {
public:
    EntryClicks(QWidgetAction* action, QMenu* menu) : QObject(action), action_(action), menu_(menu) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && action_->isEnabled()) {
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

PopupMenuLabel::PopupMenuLabel(const QString& text, QWidget* parent) : QLabel(parent), full_(text) {
    setTextFormat(Qt::PlainText);
    setFont(theme::TextStyle{14, QFont::Normal}.font());
    setAlignment(Qt::AlignCenter);
    setLayoutDirection(Qt::RightToLeft);
    setMaximumHeight(labelLines * fontMetrics().lineSpacing() + 2);
    setText(text);
}

void PopupMenuLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void PopupMenuLabel::elide() {
    const QString shown = elidedToLines(full_, font(), contentsRect().width(), labelLines);
    if (shown != text())
        setText(shown);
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
        mark_->setAttribute(Qt::WA_TransparentForMouseEvents);
        mark_->setFocusPolicy(Qt::NoFocus);
        mark_->setAutoExclusive(false);
        setCheckable(true);
        connect(this, &QAction::toggled, mark_, &QRadioButton::setChecked);
        row->addWidget(mark_);
    }
    label_ = new PopupMenuLabel(text, entry_);
    label_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (radio)
        label_->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter); // start-aligned
    row->addWidget(label_, 1);
    entry_->installEventFilter(new EntryClicks(this, menu));
    setDefaultWidget(entry_);
}

} // namespace pelvora
