/*
 * Keeps the items and tags of a grid layout and passes geometry on to the subclass's arrange, the
 * one place where positions and heights are worked out.
 */
#include "ui_kit/elements/grid_layout_base.h"

#include <QWidget>

namespace pelvora {

GridLayoutBase::GridLayoutBase(QWidget* parent) : QLayout(parent) {
    setContentsMargins(0, 0, 0, 0);
}

GridLayoutBase::~GridLayoutBase() {
    // QLayout leaves its items to the subclass to delete. takeAt gives up each one and returns
    // null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

int GridLayoutBase::tagOf(QLayoutItem*) const {
    return 0;
}

void GridLayoutBase::addItem(QLayoutItem* item) {
    entries_.append({item, tagOf(item)});
}

void GridLayoutBase::append(QLayoutItem* item, int tag) {
    entries_.append({item, tag});
    invalidate();
}

QLayoutItem* GridLayoutBase::itemAt(int index) const {
    return index >= 0 && index < entries_.size() ? entries_[index].item : nullptr;
}

QLayoutItem* GridLayoutBase::takeAt(int index) {
    if (index < 0 || index >= entries_.size())
        return nullptr;
    return entries_.takeAt(index).item;
}

void GridLayoutBase::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

bool GridLayoutBase::rightToLeft() const {
    const QWidget* parent = parentWidget();
    return (parent ? parent->layoutDirection() : Qt::LeftToRight) == Qt::RightToLeft;
}

} // namespace pelvora
