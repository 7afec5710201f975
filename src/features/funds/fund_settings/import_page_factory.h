#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace pelvora {

// The first-generation import page, built on demand: the import layer registers one in DiContainer. The
// page closes with true after an import.
struct ImportPageFactory {
    std::function<QWidget*(qint64 fundId, const QString& fundName)> create;
};

} // namespace pelvora
