#pragma once

// The application object a target needs: one for the whole process, made on first use and kept to its end,
// offscreen. QCoreApplication for the targets with an event loop and workers, QGuiApplication for those that
// paint (fonts, text layout, image plug-ins), QApplication for those that build widgets.

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

namespace pelvora::fuzz {

template <class Application> void ensureApplication() {
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pelvora_fuzz";
    static char* argv[] = {name, nullptr};
    static Application* app = new Application(argc, argv); // NOLINT: lives as long as the process
    (void)app;
}

inline void ensureGuiApplication() {
    ensureApplication<QGuiApplication>();
}

} // namespace pelvora::fuzz
