#pragma once

// The application object the targets that paint need (fonts, text layout, image plug-ins): one offscreen
// QGuiApplication for the whole process, made on first use and kept to its end.

#include <QByteArray>
#include <QGuiApplication>

namespace pelvora::fuzz {

inline void ensureGuiApplication() {
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "pelvora_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv); // NOLINT: lives as long as the process
    (void)app;
}

} // namespace pelvora::fuzz
