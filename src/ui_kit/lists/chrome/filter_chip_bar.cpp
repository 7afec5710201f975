#include "ui_kit/lists/chrome/filter_chip_bar.h"

#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace pelvora {

QList<FilterChipSetup> FilterChipBar::built(int count, const ChipBuilder& builder) {
    QList<FilterChipSetup> chips;
    if (!builder)
        return chips;
    chips.reserve(qMax(count, 0));
    for (int i = 0; i < count; ++i)
        chips << builder(i);
    return chips;
}

FilterChipBar::FilterChipBar(int count, const ChipBuilder& builder, bool onPrimary, FilterChipColors colors,
                             QWidget* parent)
    : FilterChipBar(built(count, builder), onPrimary, colors, parent) {}

FilterChipBar::FilterChipBar(QList<FilterChipSetup> chips, bool onPrimary, FilterChipColors colors,
                             QWidget* parent)
    : QWidget(parent), setups_(std::move(chips)) {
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
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    scroll->horizontalScrollBar()->setFixedHeight(4);
    auto* strip = new QWidget(scroll);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    const QString accent = theme::color(colors.accent).name();
    const QString contrast = theme::color(colors.contrast).name();
    for (int i = 0; i < setups_.size(); ++i) {
        const FilterChipSetup& setup = setups_[i];
        auto* chip =
            new QPushButton(setup.selected ? QStringLiteral("✓ ") + setup.label : setup.label, strip);
        chip->setCheckable(true);
        chip->setChecked(setup.selected);
        chip->setFont(theme::TextStyle{14, setup.selected ? QFont::Bold : QFont::Normal}.font());
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; padding: 4px 10px;"
                           " color: %2; background: %3; }")
                .arg(contrast, setup.selected ? accent : contrast, setup.selected ? contrast : accent));
        connect(chip, &QPushButton::clicked, this, [this, i](bool checked) {
            if (setups_[i].onSelected)
                setups_[i].onSelected(checked);
        });
        row->addWidget(chip);
        const bool last = i == setups_.size() - 1;
        row->addSpacing(last && !onPrimary ? 6 : 12);
        buttons_ << chip;
    }
    row->addStretch();
    scroll->setWidget(strip);
    outer->addWidget(scroll);
}

} // namespace pelvora
