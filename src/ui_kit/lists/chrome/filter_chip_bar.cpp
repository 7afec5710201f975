#include "ui_kit/lists/chrome/filter_chip_bar.h"

#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace pelvora {

namespace {

constexpr int chipGap = 12;
constexpr int chipIcon = 18;
// The bar width assumed before the bar is laid out, so the first chips are built at once.
constexpr int assumedWidth = 640;

} // namespace

FilterChipBar::FilterChipBar(int count, ChipBuilder builder, bool onPrimary, FilterChipColors colors,
                             QWidget* parent)
    : QWidget(parent), builder_(std::move(builder)), count_(builder_ ? std::max(count, 0) : 0),
      onPrimary_(onPrimary), colors_(colors) {
    buildFrame(onPrimary);
    buildMore();
}

FilterChipBar::FilterChipBar(QList<FilterChipSetup> chips, bool onPrimary, FilterChipColors colors,
                             QWidget* parent)
    : QWidget(parent), count_(int(chips.size())), onPrimary_(onPrimary), colors_(colors) {
    buildFrame(onPrimary);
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
    row_->addStretch();
    row_->addStretch();
    scroll_->setWidget(strip_);
    outer->addWidget(scroll_);
    // Scrolling toward the end builds the chips coming into view (right to left, the end is the left).
    connect(scroll_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        buildMore();
        showScrollBar(true);
        scrollBarLinger_->start();
    });
    scrollBarLinger_ = new QTimer(this);
    scrollBarLinger_->setSingleShot(true);
    scrollBarLinger_->setInterval(scrollBarLingerMs);
    connect(scrollBarLinger_, &QTimer::timeout, this, [this] { showScrollBar(false); });
    showScrollBar(false);
    connect(scroll_->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { buildMore(); });
}

void FilterChipBar::showScrollBar(bool shown) {
    if (shown == scrollBarShown_)
        return;
    scrollBarShown_ = shown;
    // The bar keeps its room; only its thumb shows, so the chips never move.
    const QColor thumb = theme::color(shown ? (onPrimary_ ? 0x99FFFFFF : 0x42000000) : 0x00000000);
    scroll_->horizontalScrollBar()->setStyleSheet(
        QStringLiteral(
            "QScrollBar:horizontal { height: 4px; background: transparent; border: none; }"
            " QScrollBar::handle:horizontal { background: %1; border-radius: 2px; min-width: 18px; }"
            " QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; }"
            " QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }")
            .arg(thumb.name(QColor::HexArgb)));
}

void FilterChipBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    buildMore();
}

void FilterChipBar::buildMore() {
    if (!builder_ || building_ || buttons_.size() >= count_)
        return;
    building_ = true;
    const int viewport =
        scroll_->viewport()->width() > 1 && isVisible() ? scroll_->viewport()->width() : assumedWidth;
    // How far from the start the visible part reaches (the scroll bar counts from the start in both
    // directions).
    const int wanted = scroll_->horizontalScrollBar()->value() + 2 * viewport;
    int extent = row_->sizeHint().width();
    while (buttons_.size() < count_ && extent < wanted) {
        const int index = int(buttons_.size());
        addChip(index, builder_(index));
        extent += buttons_.last()->sizeHint().width() + chipGap;
    }
    building_ = false;
}

void FilterChipBar::addChip(int index, FilterChipSetup setup) {
    const QString accent = theme::color(colors_.accent).name();
    const QString contrast = theme::color(colors_.contrast).name();
    const bool checkmark = setup.selected && colors_.showCheckmark.value_or(!setup.hasIcon());
    auto* chip = new QPushButton(setup.label, strip_);
    chip->setCheckable(true);
    chip->setChecked(setup.selected);
    chip->setFont(theme::TextStyle{14, setup.selected ? QFont::Bold : QFont::Normal}.font());
    chip->setIconSize(QSize(chipIcon, chipIcon));
    if (!setup.picture.isNull()) {
        chip->setIcon(setup.picture);
    } else if (setup.icon) {
        chip->setIcon(makeIcon(*setup.icon, chipIcon,
                               theme::color(setup.selected ? colors_.accent : colors_.contrast)));
    } else if (checkmark) {
        chip->setIcon(
            makeIcon(Icon::check, chipIcon, theme::color(colors_.checkmark.value_or(colors_.accent))));
    }
    chip->setProperty("checkmark", checkmark);
    chip->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 4px 10px;"
                       " color: %2; background: %3; }")
            .arg(contrast, setup.selected ? accent : contrast, setup.selected ? contrast : accent));
    connect(chip, &QPushButton::clicked, this, [this, index](bool checked) {
        if (index < setups_.size() && setups_[index].onSelected)
            setups_[index].onSelected(checked);
    });
    setups_ << std::move(setup);
    buttons_ << chip;
    // before the closing stretch; the gap after the last chip is 6 when not on the primary colour
    const int at = row_->count() - 1;
    row_->insertWidget(at, chip);
    row_->insertSpacing(at + 1, chipGap);
    if (!onPrimary_ && buttons_.size() == count_)
        row_->itemAt(row_->count() - 2)->spacerItem()->changeSize(6, 0);
    row_->invalidate();
}

} // namespace pelvora
