/*
 * Lays out a row of checkable chips in a scroll area, building them either all at once from a list
 * or in batches from a builder. Scrolling, resizing and scroll range changes lead to buildMore,
 * which appends chips until the row reaches past the visible part. A click goes through
 * setSelected, which stores the state, picks the icon and animates paintChip, and then reaches the
 * chip's listener. setups_, buttons_ and chipAnimations_ share one index per chip and grow
 * together in addChip. buildFrame must run first, as the other steps use the row and scroll bar it
 * creates.
 */
#include "ui_kit/lists/chrome/filter_chip_bar.h"

#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>

#include <algorithm>

namespace pelvora {

namespace {

// Both inserted after a chip and counted in buildMore's running width; the two uses must agree or
// the estimate drifts from the real row.
constexpr int chipGap = 12;
constexpr int chipIcon = 18;
// The bar width assumed before the bar is laid out, so the first chips are built at once.
constexpr int assumedWidth = 640;

// Blends each channel, alpha included, in a straight line: t = 0 gives `from`, t = 1 gives `to`,
// and a channel going from 0.2 to 1.0 is 0.4 at t = 0.25.
QColor mixed(QRgb from, QRgb to, double t) {
    const QColor a = theme::color(from);
    const QColor b = theme::color(to);
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

} // namespace

// The initializer of count_ reads builder_, which works because builder_ is declared before it in
// the class. An empty builder or a negative count gives a bar with zero chips.
FilterChipBar::FilterChipBar(int count, ChipBuilder builder, bool onPrimary, FilterChipColors colors,
                             QWidget* parent)
    : QWidget(parent), builder_(std::move(builder)), count_(builder_ ? std::max(count, 0) : 0),
      onPrimary_(onPrimary), colors_(colors) {
    buildFrame(onPrimary);
    // The bar is not visible yet, so this first batch is measured against assumedWidth: chips are
    // added until the row is at least 2 * 640 = 1280 wide, or the count is reached.
    buildMore();
}

FilterChipBar::FilterChipBar(QList<FilterChipSetup> chips, bool onPrimary, FilterChipColors colors,
                             QWidget* parent)
    : QWidget(parent), count_(int(chips.size())), onPrimary_(onPrimary), colors_(colors) {
    buildFrame(onPrimary);
    // builder_ stays empty here, so buildMore returns at once for such a bar and the whole list
    // has to be built in this loop.
    for (int i = 0; i < chips.size(); ++i)
        addChip(i, std::move(chips[i]));
}

void FilterChipBar::buildFrame(bool onPrimary) {
    setObjectName(QStringLiteral("filterChipBar"));
    if (onPrimary) {
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, theme::color(theme::colors::primary));
        setPalette(palette);
    }
    auto* outer = new QHBoxLayout(this);
    const bool desktop = onPrimary && theme::isDesktopLayout();
    outer->setContentsMargins(0, onPrimary ? 0 : 12, onPrimary ? 12 : 6, desktop ? 16 : 12);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll_->horizontalScrollBar()->setFixedHeight(4);
    strip_ = new QWidget(scroll_);
    row_ = new QHBoxLayout(strip_);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    // The two stretches frame the chips. addChip relies on the second one staying the last item of
    // the row.
    row_->addStretch();
    row_->addStretch();
    scroll_->setWidget(strip_);
    outer->addWidget(scroll_);
    // Scrolling toward the end builds the chips coming into view (right to left, the end is the left).
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Connected to valueChanged, so this runs on each move of the scroll position, by the user
        // or by code.
        buildMore();
        showScrollBar(true);
        // Starting a running timer restarts it, so the fade begins 600 ms after the last movement,
        // not the first.
        scrollBarLinger_->start();
    });
    scrollBarLinger_ = new QTimer(this);
    scrollBarLinger_->setSingleShot(true);
    scrollBarLinger_->setInterval(scrollBarLingerMs);
    connect(scrollBarLinger_, &QTimer::timeout, this, [this] { showScrollBar(false); });
    scrollBarFade_ = new QVariantAnimation(this);
    connect(scrollBarFade_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { paintScrollBar(value.toDouble()); });
    // Stopping the fade midway does not emit finished, so a scroll that interrupts it leaves the
    // bar marked as shown.
    connect(scrollBarFade_, &QVariantAnimation::finished, this, [this] { scrollBarShown_ = false; });
    scrollBarShown_ = false;
    // scrollBarOpacity_ starts at -1, which differs from 0, so this first call passes the equality
    // check and sets the style sheet.
    paintScrollBar(0);
    // The range changes when the strip or the viewport changes width, and either can leave room
    // for more chips.
    connect(scroll_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { buildMore(); });
}

// Showing is immediate and cancels a fade under way; hiding fades out, and scrollBarShown_ stays
// true until the fade has ended.
void FilterChipBar::showScrollBar(bool shown) {
    if (shown) {
        scrollBarFade_->stop();
        scrollBarShown_ = true;
        paintScrollBar(1);
        return;
    }
    // A fade already running is left alone, since starting it again would stretch it out.
    if (!scrollBarShown_ || scrollBarFade_->state() == QAbstractAnimation::Running)
        return;
    const int fade = theme::motion::scaled(theme::motion::scrollBarFade);
    if (fade <= 0) {
        scrollBarShown_ = false;
        paintScrollBar(0);
        return;
    }
    scrollBarFade_->setDuration(fade);
    // Starts from the opacity last painted, so the thumb does not jump.
    scrollBarFade_->setStartValue(scrollBarOpacity_);
    scrollBarFade_->setEndValue(0.0);
    scrollBarFade_->start();
}

void FilterChipBar::paintScrollBar(double opacity) {
    if (opacity == scrollBarOpacity_)
        return;
    scrollBarOpacity_ = opacity;
    // The bar keeps its room; only its thumb shows, so the chips never move.
    QColor thumb = theme::color(onPrimary_ ? 0x99FFFFFF : 0x42000000);
    // Scales the thumb's own alpha: 0x99 is 0.6, so an opacity of 0.5 gives 0.3.
    thumb.setAlphaF(float(thumb.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    scroll_->horizontalScrollBar()->setStyleSheet(
        QStringLiteral(
            "QScrollBar:horizontal { height: 4px; background: transparent; border: none; }"
            " QScrollBar::handle:horizontal { background: %1; border-radius: %2px; min-width: 18px; }"
            " QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
            " QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }")
            .arg(thumb.name(QColor::HexArgb))
            .arg(scrollBarRadius));
}

// A wider viewport raises the width buildMore aims for, so chips may be missing after a resize.
void FilterChipBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    buildMore();
}

// Asks the builder for the next chips in index order, each index once, until the row covers the
// scroll position plus two viewport widths. With a viewport of 400 scrolled to 100, the visible
// part ends at 500 and chips are built up to at least 900.
void FilterChipBar::buildMore() {
    if (!builder_ || building_ || buttons_.size() >= count_)
        return;
    // Adding chips can change the scroll range, whose signal calls this method again; without the
    // flag a nested call could build the same index twice.
    building_ = true;
    const int viewport =
        scroll_->viewport()->width() > 1 && isVisible() ? scroll_->viewport()->width() : assumedWidth;
    // How far from the start the visible part reaches (the scroll bar counts from the start in both
    // directions).
    const int wanted = scroll_->horizontalScrollBar()->value() + 2 * viewport;
    // Measured once, then advanced by hand in the loop from each new chip's size hint and gap.
    int extent = row_->sizeHint().width();
    while (buttons_.size() < count_ && extent < wanted) {
        const int index = int(buttons_.size());
        addChip(index, builder_(index));
        extent += buttons_.last()->sizeHint().width() + chipGap;
    }
    building_ = false;
}

void FilterChipBar::addChip(int index, FilterChipSetup setup) {
    auto* chip = new QPushButton(setup.label, strip_);
    chip->setCheckable(true);
    chip->setChecked(setup.selected);
    chip->setIconSize(QSize(chipIcon, chipIcon));
    // clicked comes from user clicks and not from setChecked, so calling setSelected from code
    // never reaches the listener. The captured index stays right because chips are only appended.
    connect(chip, &QPushButton::clicked, this, [this, index](bool checked) {
        if (index >= setups_.size())
            return;
        setSelected(index, checked);
        // a copy: the listener may rebuild the screen and delete this bar
        const std::function<void(bool)> listener = setups_[index].onSelected;
        if (listener)
            listener(checked);
    });
    const bool selected = setup.selected;
    // The three lists must be extended before paintChip and updateChipIcon, which look the chip up
    // by index.
    setups_ << std::move(setup);
    buttons_ << chip;
    chipAnimations_ << nullptr;
    paintChip(index, selected ? 1 : 0);
    updateChipIcon(index);
    // before the closing stretch; the gap after the last chip is 6 when not on the primary colour
    const int at = row_->count() - 1;
    // An empty row holds two stretches, so the first chip goes in at 1 and its gap at 2; the next
    // chip then goes in at 3, still ahead of the closing stretch.
    row_->insertWidget(at, chip);
    row_->insertSpacing(at + 1, chipGap);
    if (!onPrimary_ && buttons_.size() == count_)
        row_->itemAt(row_->count() - 2)->spacerItem()->changeSize(6, 0);
    // A spacer's changeSize does not tell the layout, so the cached sizes have to be dropped here.
    row_->invalidate();
}

bool FilterChipBar::isSelected(int index) const {
    return index >= 0 && index < setups_.size() && setups_[index].selected;
}

// An index outside the chips built so far is ignored, so a chip that the builder has yet to give
// cannot be preselected this way.
void FilterChipBar::setSelected(int index, bool selected) {
    if (index < 0 || index >= buttons_.size())
        return;
    QPushButton* chip = buttons_[index];
    chip->setChecked(selected);
    // Compares with the stored state, not the button's: after a click the button is already
    // toggled while setups_ still holds the old value, so the change is still seen.
    if (setups_[index].selected == selected)
        return;
    setups_[index].selected = selected;
    updateChipIcon(index);
    const double target = selected ? 1 : 0;
    const int duration = theme::motion::scaled(theme::motion::chipLabel);
    // A reference into the list, so the animation created below is kept for the next change.
    QVariantAnimation*& animation = chipAnimations_[index];
    if (duration <= 0) {
        if (animation)
            animation->stop();
        paintChip(index, target);
        return;
    }
    if (!animation) {
        animation = new QVariantAnimation(chip);
        connect(animation, &QVariantAnimation::valueChanged, this,
                [this, index](const QVariant& value) { paintChip(index, value.toDouble()); });
    }
    animation->stop();
    animation->setDuration(duration);
    // Reads the progress that paintChip last stored, so a chip reversed at 0.4 goes back from 0.4
    // instead of jumping to an end.
    animation->setStartValue(chip->property("selection").toDouble());
    animation->setEndValue(target);
    animation->start();
}

void FilterChipBar::paintChip(int index, double selection) {
    QPushButton* chip = buttons_[index];
    chip->setProperty("selection", selection);
    QFont font = theme::TextStyle{14, QFont::Normal}.font();
    // Weight follows the progress: with Normal at 400 and Bold at 700, a selection of 0.5 gives
    // 550.
    font.setWeight(QFont::Weight(QFont::Normal + qRound((QFont::Bold - QFont::Normal) * selection)));
    chip->setFont(font);
    // Off the primary colour (a dialog's white) the contrast fill would vanish: the border keeps the accent.
    const QRgb border = onPrimary_ ? colors_.contrast : colors_.accent;
    // Label and fill swap colours in opposite directions: at 0 the label is contrast on accent, at
    // 1 it is accent on contrast.
    chip->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 4px 10px;"
                       " color: %2; background: %3; }")
            .arg(theme::color(border).name(QColor::HexArgb),
                 mixed(colors_.contrast, colors_.accent, selection).name(QColor::HexArgb),
                 mixed(colors_.accent, colors_.contrast, selection).name(QColor::HexArgb)));
}

// Picks one leading image in the order picture, icon, check mark, none. A picture limited to the
// selected state gives way to the icon, if there is one, while the chip is cleared.
void FilterChipBar::updateChipIcon(int index) {
    const FilterChipSetup& setup = setups_[index];
    QPushButton* chip = buttons_[index];
    const bool picture = !setup.picture.isNull() && (setup.selected || !setup.pictureWhenSelected);
    const bool icon = picture || setup.icon;
    // With showCheckmark unset, the mark is wanted just on a selected chip that shows neither
    // picture nor icon.
    const bool checkmark = setup.selected && colors_.showCheckmark.value_or(!icon);
    if (picture) {
        chip->setIcon(setup.picture);
    } else if (setup.icon) {
        chip->setIcon(makeIcon(*setup.icon, chipIcon,
                               theme::color(setup.selected ? colors_.accent : colors_.contrast)));
    } else if (checkmark) {
        chip->setIcon(
            makeIcon(Icon::check, chipIcon, theme::color(colors_.checkmark.value_or(colors_.accent))));
    } else {
        // Clearing is needed when a chip is deselected, or its earlier check mark or picture would
        // remain.
        chip->setIcon(QIcon());
    }
    chip->setProperty("checkmark", checkmark);
}

} // namespace pelvora
