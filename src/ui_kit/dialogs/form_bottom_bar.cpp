/*
 * Builds a form's row of back and submit buttons once, in the constructor, and paints the bar
 * behind it, leaving the submit button's clicks to whoever made it.
 */
#include "ui_kit/dialogs/form_bottom_bar.h"

#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

namespace pelvora {

FormBottomBar::FormBottomBar(AsyncButton* submitButton, QWidget* parent)
    : QWidget(parent), back_(new QPushButton(kit_texts::back)) {
    setObjectName(QStringLiteral("bottomButtonsBar"));
    setButtonKind(back_, ButtonKind::back);
    connect(back_, &QPushButton::clicked, this, [this] { maybeCloseCurrentRoute(this); });
    auto* outer = new QHBoxLayout(this);
    const int inset = theme::metrics::formBarInset;
    outer->setContentsMargins(inset, inset + 1, inset, inset);
    auto* block = new QWidget(this);
    block->setFixedWidth(theme::metrics::formBarBlockWidth);
    auto* row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(theme::metrics::formBarGap);
    row->addWidget(back_, 1);
    // The layout makes the button a child of the block. With equal stretch each button gets (384 -
    // 12) / 2 = 186.
    if (submitButton)
        row->addWidget(submitButton, 1);
    outer->addStretch(1);
    outer->addWidget(block);
    outer->addStretch(1);
}

void FormBottomBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The fill has to come first: the four rows of the line, with alpha 28, 21, 14 and 7 from the
    // top, are blended over it.
    painter.fillRect(rect(), Qt::white);
    // Elevation 8, drawn as a soft line along the top edge.
    for (int i = 0; i < 4; ++i)
        painter.fillRect(QRect(0, i, width(), 1), QColor(0, 0, 0, 28 - i * 7));
}

} // namespace pelvora
