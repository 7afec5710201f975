#include "ui_kit/dialogs/app_dialog.h"

#include "core/l10n/persian_text.h"

#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/enter_key.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/icons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTextLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace pelvora {

namespace {

// A field the user types into (not a read-only one that opens a picker).
bool isTypedIn(const QWidget* widget) {
    if (const auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return !text->isReadOnly();
    return false;
}

QToolButton* titleBarButton(QWidget* parent) {
    auto* button = new QToolButton(parent);
    const int side = theme::metrics::titleBarIcon + 16;
    button->setFixedSize(side, side);
    button->setAutoRaise(true);
    button->setIconSize(QSize(theme::metrics::titleBarIcon, theme::metrics::titleBarIcon));
    button->setStyleSheet(QStringLiteral("QToolButton{border:none;border-radius:%1px;background:transparent;}"
                                         "QToolButton:hover{background:rgba(255,255,255,40);}")
                              .arg(side / 2));
    return button;
}

// A title of two lines keeps 8 above and below in a bar grown past its 56.
constexpr int titleLinesInset = 8;
// What the bar's row holds beside its title: the insets, the close button and its empty twin.
constexpr int titleBarChrome = 2 * theme::metrics::smallGap + 2 * (theme::metrics::titleBarIcon + 16);

// The lines a dialog title takes at `width`: one, or two with the second cut with "…" when the text goes on.
QStringList dialogTitleLines(const QString& text, const QFont& font, int width) {
    if (width <= 0 || text.isEmpty())
        return {text};
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (!lines.isEmpty()) {
            const QString rest = text.mid(line.textStart()).trimmed();
            lines.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

// The title of the bar, centred in at most two lines at the font's own line spacing.
class AppDialogTitle : public QLabel {
public:
    using QLabel::QLabel;

    QStringList lines(int width) const { return dialogTitleLines(text(), font(), width); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        const QStringList shown = lines(width());
        const int spacing = fontMetrics().lineSpacing();
        int y = (height() - spacing * int(shown.size())) / 2;
        for (const QString& line : shown) {
            painter.drawText(QRect(0, y, width(), spacing), Qt::AlignCenter, line);
            y += spacing;
        }
    }
};

} // namespace

AppDialog::AppDialog(DialogType type, const std::optional<QString>& title, QWidget* parent)
    : QFrame(parent), type_(type) {
    setObjectName(QStringLiteral("appDialog"));
    setAttribute(Qt::WA_StyledBackground);
    watchKeyTargets();
    // By class, not by name: the screens name their dialogs.
    setStyleSheet(QStringLiteral("pelvora--AppDialog{background:white;border-radius:%1px;}")
                      .arg(theme::metrics::dialogCornerRadius));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    if (title || type_ != DialogType::none)
        addTitleBar();
    if (title)
        setTitle(*title);
    contentHolder_ = new QWidget;
    contentHolder_->setObjectName(QStringLiteral("dialogContent"));
    auto* contentLayout = new QVBoxLayout(contentHolder_);
    contentLayout->setContentsMargins(theme::metrics::dialogViewInsets);
    setScrollable(true);
}

void AppDialog::addTitleBar() {
    if (titleBar_)
        return;
    titleBar_ = new QWidget(this);
    titleBar_->setObjectName(QStringLiteral("dialogTitleBar"));
    titleBar_->setAttribute(Qt::WA_StyledBackground);
    titleBar_->setFixedHeight(theme::metrics::titleBarHeight);
    titleBar_->setStyleSheet(
        QStringLiteral(
            "#dialogTitleBar{background:%1;border-top-left-radius:%2px;border-top-right-radius:%2px;}")
            .arg(theme::color(dialogTypeColor(type_)).name())
            .arg(theme::metrics::dialogCornerRadius));
    auto* row = new QHBoxLayout(titleBar_);
    row->setContentsMargins(theme::metrics::smallGap, 0, theme::metrics::smallGap, 0);
    row->setSpacing(0);
    auto* closeButton = titleBarButton(titleBar_);
    closeButton->setObjectName(QStringLiteral("dialogCloseButton"));
    closeButton->setToolTip(kit_texts::close); // an icon alone: its name for a pointer or a reader
    closeButton->setAccessibleName(kit_texts::close);
    closeButton->setIcon(makeIcon(Icon::close, theme::metrics::titleBarIcon, Qt::white));
    connect(closeButton, &QToolButton::clicked, this, [this] { closeCurrentRoute(this); });
    row->addWidget(closeButton);
    row->addStretch(1); // the title's place
    // An empty, disabled twin of the close button keeps the title centred.
    auto* balance = titleBarButton(titleBar_);
    balance->setEnabled(false);
    row->addWidget(balance);
    column_->insertWidget(0, titleBar_);
}

void AppDialog::replaceTitleSlot(QWidget* widget) {
    auto* row = static_cast<QHBoxLayout*>(titleBar_->layout());
    QLayoutItem* slot = row->takeAt(1);
    delete slot->widget();
    delete slot;
    if (titleLabel_) {
        titleBar_->removeEventFilter(this);
        titleLabel_ = nullptr;
    }
    row->insertWidget(1, widget, 1);
}

void AppDialog::setTitle(const QString& text) {
    auto* title = new AppDialogTitle(withoutBidiControls(text), titleBar_);
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    // It wraps itself; no width of its own (overlaySize sets the dialog's) nor height (the bar's).
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    title->setFont(theme::text::dialogTitle.font());
    title->setStyleSheet(QStringLiteral("color:white;"));
    replaceTitleSlot(title);
    titleLabel_ = title;
    // A new title may take another number of lines.
    titleBar_->installEventFilter(this);
}

void AppDialog::setTitleView(QWidget* view) {
    addTitleBar();
    replaceTitleSlot(view);
}

void AppDialog::clearContent() {
    delete contentLabel_;
    contentLabel_ = nullptr;
    delete contentView_;
    contentView_ = nullptr;
}

void AppDialog::applyContentInsets() {
    contentHolder_->layout()->setContentsMargins(contentInsets_.value_or(
        contentLabel_ ? theme::metrics::dialogTextInsets : theme::metrics::dialogViewInsets));
}

void AppDialog::setContent(const QString& text) {
    clearContent();
    // A title or text may hold a name from the server: no control of it may reorder the rest.
    contentLabel_ = new QLabel(withoutBidiControls(text), contentHolder_);
    contentLabel_->setObjectName(QStringLiteral("dialogText"));
    contentLabel_->setTextFormat(Qt::PlainText);
    contentLabel_->setWordWrap(true);
    contentLabel_->setAlignment(contentAlign_);
    contentLabel_->setFont(theme::text::dialogContent.font());
    contentHolder_->layout()->addWidget(contentLabel_);
    applyContentInsets();
}

void AppDialog::setContent(QWidget* view) {
    if (view && view == contentView_)
        return;
    clearContent();
    contentView_ = view;
    if (view)
        contentHolder_->layout()->addWidget(view);
    applyContentInsets();
}

void AppDialog::setContentInsets(QMargins insets) {
    contentInsets_ = insets;
    applyContentInsets();
}

void AppDialog::setContentAlignment(Qt::Alignment alignment) {
    contentAlign_ = alignment;
    if (contentLabel_)
        contentLabel_->setAlignment(alignment);
}

void AppDialog::setScrollable(bool scrollable) {
    const bool placed = contentHolder_->parent() != nullptr;
    if (placed && scrollable == (scroll_ != nullptr))
        return;
    const int at = titleBar_ ? 1 : 0;
    if (scrollable) {
        column_->removeWidget(contentHolder_);
        scroll_ = new QScrollArea(this);
        scroll_->setObjectName(QStringLiteral("dialogScroll"));
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setWidgetResizable(true);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The dialog's height is set from its content (naturalHeight): a scroll area's minimum of its own
        // would squeeze the title bar instead.
        scroll_->setMinimumHeight(1);
        scroll_->setStyleSheet(QStringLiteral("QScrollArea,#dialogContent{background:transparent;}"));
        // The scroll area keeps its widget at least at its minimum height, which a responsive grid gives for
        // one column: content laid out in more columns would then scroll in a dialog that fits it. The
        // height follows the content's height for the viewport's width alone.
        contentHolder_->setSizePolicy(contentHolder_->sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
        scroll_->setWidget(contentHolder_);
        // Inside the scroll area the content's layout changes stop at the viewport; pass them on to the
        // route.
        contentHolder_->installEventFilter(this);
        column_->insertWidget(at, scroll_);
    } else {
        scroll_->takeWidget();
        delete scroll_;
        scroll_ = nullptr;
        contentHolder_->removeEventFilter(this);
        // As it was before the scroll area took it.
        contentHolder_->setSizePolicy(contentHolder_->sizePolicy().horizontalPolicy(),
                                      QSizePolicy::Preferred);
        contentHolder_->setAutoFillBackground(false);
        contentHolder_->setParent(this);
        column_->insertWidget(at, contentHolder_);
    }
}

void AppDialog::setDividerAboveActions(bool divider) {
    if (divider == (divider_ != nullptr))
        return;
    if (!divider) {
        delete divider_;
        divider_ = nullptr;
        return;
    }
    divider_ = new QFrame(this);
    divider_->setFixedHeight(1);
    divider_->setStyleSheet(
        QStringLiteral("background:%1;").arg(theme::color(theme::colors::divider).name(QColor::HexArgb)));
    const int row = actionRow_ ? column_->indexOf(actionRow_) : -1;
    column_->insertWidget(row, divider_);
}

void AppDialog::setActions(QAbstractButton* primary, QAbstractButton* secondary, QWidget* leading) {
    delete actionRow_;
    actionRow_ = nullptr;
    primaryAction_ = primary;
    if (primary) {
        addActionRow(primary, secondary, leading);
        return;
    }
    // Without a primary action there is no row; buttons handed in anyway are not shown.
    for (QWidget* unused : {static_cast<QWidget*>(secondary), leading})
        if (unused) {
            unused->setParent(this);
            unused->hide();
        }
}

void AppDialog::addActionRow(QAbstractButton* primary, QAbstractButton* secondary, QWidget* leading) {
    actionRow_ = new QWidget(this);
    actionRow_->setObjectName(QStringLiteral("dialogActions"));
    auto* row = new QHBoxLayout(actionRow_);
    const int inset = theme::metrics::actionRowInset;
    row->setContentsMargins(inset, inset, inset, inset);
    row->setSpacing(0);
    auto bold = [](QWidget* button) {
        QFont font = button->font();
        font.setWeight(QFont::Bold);
        button->setFont(font);
    };
    // In reading order; the row is laid out right to left.
    if (leading) {
        bold(leading);
        row->addWidget(leading);
    }
    row->addStretch(1);
    if (secondary) {
        bold(secondary);
        row->addWidget(secondary);
        row->addSpacing(theme::metrics::actionGap);
    }
    bold(primary);
    row->addWidget(primary);
    column_->addWidget(actionRow_);
}

void AppDialog::setWidthRange(int minWidth, int maxWidth) {
    minWidth_ = minWidth;
    maxWidth_ = maxWidth;
}

void AppDialog::setMaxHeight(std::optional<int> maxHeight) {
    maxHeight_ = maxHeight;
}

bool AppDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == titleBar_ && event->type() == QEvent::LayoutRequest)
        fitTitleBar();
    if ((watched == contentHolder_ || watched == titleBar_) && event->type() == QEvent::LayoutRequest)
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    return QFrame::eventFilter(watched, event);
}

void AppDialog::resizeEvent(QResizeEvent* event) {
    fitTitleBar();
    QFrame::resizeEvent(event);
}

QStringList AppDialog::titleLines(int width) const {
    if (auto* title = static_cast<AppDialogTitle*>(titleLabel_))
        return title->lines(width - titleBarChrome);
    return {};
}

int AppDialog::titleBarHeight(int width) const {
    if (!titleBar_)
        return 0;
    const qsizetype lines = titleLines(width).size();
    if (lines < 2)
        return theme::metrics::titleBarHeight;
    return std::max(theme::metrics::titleBarHeight,
                    int(lines) * titleLabel_->fontMetrics().lineSpacing() + 2 * titleLinesInset);
}

void AppDialog::fitTitleBar() {
    if (titleBar_ && width() > 0)
        titleBar_->setFixedHeight(titleBarHeight(width()));
}

void AppDialog::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    if (isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == this)
        return;
    // The first field to type in takes the keys (a picker's search); else the dialog, where Enter presses its
    // primary action.
    const auto children = findChildren<QWidget*>();
    for (QWidget* child : children)
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(this) && child->isEnabled() &&
            isTypedIn(child)) {
            child->setFocus(Qt::OtherFocusReason);
            return;
        }
    setFocus(Qt::OtherFocusReason);
}

void AppDialog::keyPressEvent(QKeyEvent* event) {
    if (pressOnEnter(event, this, primaryAction_))
        return;
    QFrame::keyPressEvent(event);
}

QMargins AppDialog::contentInsets() const {
    return contentHolder_->layout()->contentsMargins();
}

int AppDialog::naturalHeight(int width) const {
    int height = titleBarHeight(width);
    QLayout* content = contentHolder_->layout();
    // Measured as if the scroll bar took its width, so content that fits never shows one.
    const int measured = scroll_ ? width - theme::metrics::scrollBarWidth : width;
    height += content->hasHeightForWidth() ? content->totalHeightForWidth(measured)
                                           : content->totalSizeHint().height();
    if (actionRow_)
        height += actionRow_->sizeHint().height();
    if (divider_)
        height += 1;
    return height;
}

QSize AppDialog::overlaySize(QSize available) const {
    int natural = 0;
    if (contentLabel_) {
        const QMargins m = contentInsets();
        natural =
            contentLabel_->fontMetrics().horizontalAdvance(contentLabel_->text()) + m.left() + m.right() + 2;
    } else {
        natural = contentHolder_->layout()->totalSizeHint().width();
    }
    if (scroll_)
        natural += theme::metrics::scrollBarWidth; // room for the scroll bar, as naturalHeight measures
    if (actionRow_)
        natural = std::max(natural, actionRow_->sizeHint().width());
    // Wide enough for the title on one line, where the bounds allow it.
    if (titleLabel_)
        natural = std::max(natural, titleLabel_->fontMetrics().horizontalAdvance(titleLabel_->text()) + 2 +
                                        titleBarChrome);
    else if (titleBar_)
        natural = std::max(natural, titleBar_->sizeHint().width());
    int width = std::clamp(natural, minWidth_, std::max(minWidth_, maxWidth_));
    width = std::min(width, available.width());
    const int contentHeight = naturalHeight(width);
    int height = contentHeight;
    if (maxHeight_)
        height = std::min(height, *maxHeight_);
    height = std::min(height, available.height());
    return {width, followHeight(height, height == contentHeight, available)};
}

int AppDialog::followHeight(int target, bool fits, QSize available) const {
    const int current =
        heightAnimation_ ? heightAnimation_->currentValue().toInt() : settledHeight_.value_or(target);
    const bool contentChanged = settledHeight_ && *settledHeight_ != target && settledAvailable_ == available;
    if (settledHeight_ == target && settledAvailable_ == available)
        return current;
    settledHeight_ = target;
    settledAvailable_ = available;
    if (heightAnimation_)
        heightAnimation_->stop(); // deletes itself
    const int duration = theme::motion::scaled(theme::motion::dialogResize);
    // A new window size and the first layout take the height at once; so does a change while hidden.
    if (!contentChanged || duration <= 0 || current == target || !isVisible())
        return target;
    auto* animation = new QVariantAnimation(const_cast<AppDialog*>(this));
    animation->setStartValue(current);
    animation->setEndValue(target);
    animation->setDuration(duration);
    auto* self = const_cast<AppDialog*>(this);
    // Each step asks the route to place the dialog again, as any change of its content does.
    const auto relayout = [self] { QCoreApplication::postEvent(self, new QEvent(QEvent::LayoutRequest)); };
    connect(animation, &QVariantAnimation::valueChanged, self, relayout);
    connect(animation, &QVariantAnimation::finished, self, relayout);
    // Content that fits at the end shows no scroll bar on the way there: it is cut at the bottom meanwhile.
    if (scroll_ && fits) {
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QScrollArea* scroll = scroll_;
        connect(animation, &QAbstractAnimation::stateChanged, scroll,
                [scroll](QAbstractAnimation::State state) {
                    if (state == QAbstractAnimation::Stopped)
                        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                });
    }
    heightAnimation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return current;
}

} // namespace pelvora
