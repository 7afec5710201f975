/*
 * Puts two widgets into a new cell that becomes their parent, with equal stretch and no margins of
 * its own.
 */
#include "ui_kit/forms/field_pair.h"

#include <QHBoxLayout>

namespace pelvora {

QWidget* fieldPair(QWidget* first, QWidget* second, int gap, QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    return cell;
}

} // namespace pelvora
