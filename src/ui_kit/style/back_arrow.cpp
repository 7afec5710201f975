/*
 * Asks the application's layout direction on each call, so nothing is cached.
 */
#include "ui_kit/style/back_arrow.h"

#include <QGuiApplication>

namespace pelvora {

IconTransform backArrowTransform() {
    return {0, QGuiApplication::layoutDirection() == Qt::RightToLeft ? Qt::Horizontal : Qt::Orientations()};
}

} // namespace pelvora
