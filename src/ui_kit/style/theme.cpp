/*
 * Builds fonts from text styles, tells desktop builds from mobile ones, and scales animation times
 * by one shared factor that setAnimationScale writes and scaled reads.
 */
#include "ui_kit/style/theme.h"

#include <QGuiApplication>

#include <cmath>

namespace pelvora::theme {

QFont TextStyle::font() const {
    QFont f(fontFamily);
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    return f;
}

bool isDesktopLayout() {
    static const bool desktop = [] {
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
        return false;
#else
        return true;
#endif
    }();
    return desktop;
}

namespace motion {
namespace {
double& scale() {
    static double factor = 1.0;
    return factor;
}
} // namespace

void setAnimationScale(double factor) {
    scale() = factor < 0 ? 0 : factor;
}

// Rounds to the nearest millisecond: 150 at 0.25 is 37.5 and gives 38.
int scaled(int ms) {
    return static_cast<int>(std::lround(ms * scale()));
}
} // namespace motion

} // namespace pelvora::theme
