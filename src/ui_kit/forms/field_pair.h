#pragma once

#include <QWidget>

namespace pelvora {

// Two fields side by side on one grid cell, each half of it, `gap` apart (search dialogs: 8; forms: 12).
QWidget* fieldPair(QWidget* first, QWidget* second, int gap, QWidget* parent = nullptr);

} // namespace pelvora
