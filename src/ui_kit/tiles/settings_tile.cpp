/*
 * Builds one row of a settings screen and the scrolling column that gathers such rows into cards.
 * In a tile, the setters write to the labels and refresh the accessible texts from them, while
 * applyColors repaints labels and icon whenever the enabled state or the icon's angle changes.
 * Mouse and keyboard both end in clicked. In the list, a tile goes into the current group, which
 * pairs it with a divider; later hiding must go through setTileShown, because a bare setVisible
 * leaves dividers and card as they were.
 */
#include "ui_kit/tiles/settings_tile.h"

#include "ui_kit/accessibility/accessible_texts.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/tiles/toggle_switch.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>

namespace pelvora {

namespace {
constexpr int iconSide = 24;
constexpr int resizeMs = 300;
constexpr int groupGap = 12;
constexpr int listMargin = 12;
} // namespace

SettingsTile::SettingsTile(Setup setup, QWidget* parent) : QWidget(parent), setup_(std::move(setup)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Makes Qt repaint the tile when the pointer enters or leaves, which the hover tint in
    // paintEvent relies on.
    setAttribute(Qt::WA_Hover);
    setAccessibleRole(this, QAccessible::Button);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);
    // icon_ and switch_ stay null when not asked for, so later code tests them before use.
    if (setup_.icon) {
        icon_ = new QLabel(this);
        icon_->setFixedSize(iconSide, iconSide);
        row->addWidget(icon_, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = new QLabel(setup_.title, this);
    // Plain text, so that a title containing markup is shown as typed.
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(theme::text::body.font());
    subtitle_ = new QLabel(setup_.subtitle, this);
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setWordWrap(true);
    subtitle_->setFont(theme::text::subtitle.font());
    // A hidden label takes no room in the layout, so a title without a subtitle is centred on its
    // own.
    subtitle_->setVisible(!setup_.subtitle.isEmpty());
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(title_);
    dot_ = new QLabel(this);
    dot_->setFixedSize(10, 10);
    dot_->hide();
    titleRow->addWidget(dot_, 0, Qt::AlignVCenter);
    // Takes up the spare width, which keeps the dot next to the title.
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    if (setup_.withSwitch) {
        switch_ = new ToggleSwitch(this);
        row->addWidget(switch_, 0, Qt::AlignVCenter);
    }
    updateAccessibleTexts();
    resize_.setEasingCurve(QEasingCurve::InOutCubic);
    connect(&resize_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setFixedHeight(value.toInt()); });
    // setFixedHeight pins both the minimum and the maximum. Both are released at the end, or the
    // tile could no longer follow its layout when a new width wraps the subtitle differently.
    connect(&resize_, &QVariantAnimation::finished, this, [this] {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    });
    turn_.setStartValue(0.0);
    turn_.setEndValue(360.0);
    turn_.setDuration(1000);
    // Loops until stopped. 360 degrees looks the same as 0, so the restart shows no jump; 500 ms
    // into a turn the angle is 180.
    turn_.setLoopCount(-1);
    connect(&turn_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        iconAngle_ = value.toDouble();
        applyColors();
    });
    applyColors();
}

void SettingsTile::setTitleDot(std::optional<QColor> color) {
    if (!color) {
        dot_->hide();
        return;
    }
    // The pixmap is made in device pixels and painted in logical ones: at a ratio of 2 it is 20 by
    // 20 pixels for a dot 10 across.
    QPixmap dot(dot_->size() * devicePixelRatioF());
    dot.setDevicePixelRatio(devicePixelRatioF());
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(*color);
    painter.drawEllipse(QRectF(0, 0, 10, 10));
    // The painter has to let go of the pixmap before the label takes it.
    painter.end();
    dot_->setPixmap(dot);
    dot_->show();
}

bool SettingsTile::hasTitleDot() const {
    // isHidden reports the dot's own state; isVisible would also be false while the tile itself is
    // not on screen.
    return !dot_->isHidden();
}

void SettingsTile::setIconTurning(bool turning) {
    if (turning == isIconTurning())
        return;
    if (turning) {
        turn_.start();
    } else {
        // Stopping leaves the last angle in place, so it is reset and the icon redrawn upright.
        turn_.stop();
        iconAngle_ = 0;
        applyColors();
    }
}

void SettingsTile::setTitle(const QString& title) {
    title_->setText(title);
    updateAccessibleTexts();
}

void SettingsTile::updateAccessibleTexts() {
    // Read as a button named by its title, its subtitle the description; the switch carries the title too.
    setAccessibleTexts(this, title_->text(), subtitle_->text());
    if (switch_)
        setAccessibleTexts(switch_, title_->text());
}

QString SettingsTile::title() const {
    return title_->text();
}

QString SettingsTile::subtitle() const {
    return subtitle_->text();
}

void SettingsTile::setSubtitle(const QString& subtitle) {
    if (subtitle == subtitle_->text())
        return;
    // Taken before the text changes, as the start of the resize.
    const int before = height();
    subtitle_->setText(subtitle);
    subtitle_->setVisible(!subtitle.isEmpty());
    updateAccessibleTexts();
    const int ms = theme::motion::scaled(resizeMs);
    if (!isVisible() || ms <= 0)
        return;
    // The height the row wants for the new text at the present width. Qt gives -1 when nothing
    // shown in it has a height that depends on width, and the tile then changes size without the
    // animation.
    const int after = layout()->totalHeightForWidth(width());
    if (after == before || after <= 0)
        return;
    // A resize cut short emits no finished, so the height stays pinned until the new run ends.
    resize_.stop();
    resize_.setDuration(ms);
    resize_.setStartValue(before);
    resize_.setEndValue(after);
    // Holds the old height so that the layout cannot jump ahead of the animation: going from 44 to
    // 66, the tile stays at 44 until the first step.
    setFixedHeight(before);
    resize_.start();
}

void SettingsTile::setTileEnabled(bool enabled) {
    // Qt disables children with their parent, which covers the switch; the colours follow through
    // changeEvent.
    setEnabled(enabled);
}

void SettingsTile::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange)
        applyColors();
    QWidget::changeEvent(event);
}

// Disabled wins over the tile's own title colour, which wins over the theme's default. An own
// title colour tints the icon too.
void SettingsTile::applyColors() {
    const bool enabled = isEnabled();
    const QColor titleColor = !enabled            ? theme::color(theme::colors::disabled)
                              : setup_.titleColor ? *setup_.titleColor
                                                  : theme::text::body.qcolor();
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, titleColor);
    title_->setPalette(titlePalette);
    QPalette subtitlePalette = subtitle_->palette();
    subtitlePalette.setColor(QPalette::WindowText, enabled ? theme::text::subtitle.qcolor()
                                                           : theme::color(theme::colors::disabled));
    subtitle_->setPalette(subtitlePalette);
    if (icon_) {
        const QColor iconColor = !enabled            ? theme::color(theme::colors::disabled)
                                 : setup_.titleColor ? *setup_.titleColor
                                                     : theme::color(theme::colors::secondaryText);
        // The icon is safe to dereference because icon_ exists only when the setup had one.
        icon_->setPixmap(iconPixmap(*setup_.icon, iconSide, iconColor, IconTransform{iconAngle_, {}}));
    }
}

void SettingsTile::mousePressEvent(QMouseEvent* event) {
    // Pressing another button clears the flag: with left held, a right press means the left
    // release no longer clicks.
    pressed_ = event->button() == Qt::LeftButton;
    update();
}

void SettingsTile::mouseReleaseEvent(QMouseEvent* event) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    update();
    // Releasing outside the tile cancels the click. The signal goes out last, when pressed_ is
    // already reset.
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void SettingsTile::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        emit clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsTile::paintEvent(QPaintEvent*) {
    if (!isEnabled())
        return;
    if (!pressed_ && !underMouse() && !hasFocus())
        return;
    QPainter painter(this);
    // Black at alpha 31 of 255 while pressed, 10 while hovered or focused. The labels are child
    // widgets, so they are drawn over the tint.
    painter.fillRect(rect(), QColor(0, 0, 0, pressed_ ? 0x1F : 0x0A));
}

// One card of the list. Its entries keep the order in which tiles were added, which is also their
// order on screen.
class SettingsList::Group : public QWidget {
public:
    explicit Group(QWidget* parent) : QWidget(parent), layout_(new QVBoxLayout(this)) {
        layout_->setContentsMargins(0, 2, 0, 2);
        layout_->setSpacing(0);
    }

    // The layout makes the tile a child of the group, which then owns it. The first tile gets a
    // divider as well; updateDividers keeps it hidden.
    void add(SettingsTile* tile) {
        auto* divider = new QWidget(this);
        divider->setFixedHeight(1);
        divider->setAutoFillBackground(true);
        QPalette palette = divider->palette();
        palette.setColor(QPalette::Window, theme::color(theme::colors::divider));
        divider->setPalette(palette);
        layout_->addWidget(divider);
        layout_->addWidget(tile);
        entries_.append({tile, divider});
        updateDividers();
    }

    bool owns(SettingsTile* tile) const {
        for (const auto& entry : entries_)
            if (entry.tile == tile)
                return true;
        return false;
    }

    // Shows a divider only above a shown tile that has another shown tile before it. With tiles A,
    // B, C and A hidden, B has none and C has one. With no tile shown the whole card goes, leaving
    // no empty frame in the column.
    void updateDividers() {
        bool anyShown = false;
        for (const auto& entry : entries_) {
            // isHidden rather than isVisible, since no tile is visible before the list itself is
            // on screen.
            const bool shown = !entry.tile->isHidden();
            entry.divider->setVisible(shown && anyShown);
            anyShown = anyShown || shown;
        }
        setVisible(anyShown);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::color(theme::colors::divider), 1));
        painter.setBrush(theme::color(theme::colors::white));
        // The half-pixel inset puts the 1 wide outline on whole pixels: a card 100 wide is
        // outlined from 0.5 to 99.5.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    }

private:
    // Entries are never removed, so a tile has to live as long as its group.
    struct Entry {
        SettingsTile* tile;
        QWidget* divider;
    };
    QVBoxLayout* layout_;
    QList<Entry> entries_;
};

SettingsList::SettingsList(QWidget* parent) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    // Created without a parent; setWidget below hands it to the scroll area.
    auto* canvas = new QWidget;
    auto* centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(0, 0, 0, 0);
    column_ = new QWidget(canvas);
    column_->setMaximumWidth(maxEntryWidth);
    columnLayout_ = new QVBoxLayout(column_);
    columnLayout_->setSpacing(groupGap);
    // Keeps the groups at the top, and has to stay the last item for addGroup to work.
    columnLayout_->addStretch(1);
    // The column grows to its maximum width; the two stretches share what is left, which centres it.
    centring->addStretch(0);
    centring->addWidget(column_, 1);
    centring->addStretch(0);
    scroll->setWidget(canvas);
    updateMargins();
}

void SettingsList::addGroup() {
    current_ = new Group(column_);
    // The last index is the stretch, so the new group lands just before it: at 0 in an empty
    // column, at 1 after one group.
    columnLayout_->insertWidget(columnLayout_->count() - 1, current_);
}

SettingsTile* SettingsList::addTile(SettingsTile* tile) {
    if (!current_)
        addGroup();
    current_->add(tile);
    return tile;
}

void SettingsList::setTileShown(SettingsTile* tile, bool shown) {
    tile->setVisible(shown);
    // The tile may sit in an earlier group than current_. Group has no Q_OBJECT, so the search
    // matches by QWidget, and column_ must have only groups as direct child widgets.
    for (auto* group : column_->findChildren<Group*>(Qt::FindDirectChildrenOnly))
        if (group->owns(tile))
            group->updateDividers();
}

void SettingsList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateMargins();
}

// At exactly 720 the sides have no margin, at 721 they have 12. The margins lie inside the
// column's maximum width, so cards in a wide list are at most 720 - 24 = 696 wide.
void SettingsList::updateMargins() {
    const int m = width() > maxEntryWidth ? listMargin : 0;
    columnLayout_->setContentsMargins(m, m, m, listMargin);
}

} // namespace pelvora
