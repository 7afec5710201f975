#pragma once

#include "app/startup/app_startup.h"
#include "app/startup/root_view.h"
#include "core/l10n/qt_translations.h"
#include "core/net/fire_and_forget.h"
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "support/harness/user_input.h"
#include "support/servers/dev_server_fixture.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"

#include <QCoreApplication>
#include <QLabel>

#include <memory>

namespace pelvora::test {

// A reachable label under `root` whose text holds `part` (a server text may come wrapped for its direction).
inline QLabel* labelHolding(QWidget* root, const QString& part) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text().contains(part) && reachable(label))
            return label;
    return nullptr;
}

// Before the first run: the hosts of the development server (read once, at the first run's start; nothing
// leaves this machine), no session bus (the token goes to the data folder's file, as on a desktop without a
// key store), and Qt's Persian texts and the application style, as main sets them up.
inline void prepareProgramRuns(const DevServerFixture& server) {
    qputenv("PELVORA_API_BASE", server.apiBase().toString().toUtf8());
    qputenv("PELVORA_IMPORT_BASE", server.origin().toString().toUtf8());
    qputenv("PELVORA_SITE_URL", server.origin().toString().toUtf8());
    qputenv("PELVORA_CRASH_ENDPOINT", QByteArray());
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    installQtTranslations();
    startAppStyle();
}

// One run of the program as main runs it: runAppStartup until the first screen is shown, then, once the user
// closed the window, endAppRun. Runs of one test process share the data folder and hosts read at the first.
struct ProgramRun {
    static constexpr int kWaitMs = 30000;

    std::unique_ptr<RootApp> root;
    bool finished = false;

    bool start() {
        auto starting = runAppStartup(root);
        fireAndForget(std::move(starting), QStringLiteral("start-up"));
        if (!spinUntil([this] { return root && root->firstScreen() && root->isVisible(); }, kWaitMs))
            return false;
        // Closing the window ends the application in the program; here the test goes on.
        QObject::disconnect(root.get(), &RootApp::finished, qApp, nullptr);
        QObject::connect(root.get(), &RootApp::finished, root.get(), [this] { finished = true; });
        root->resize(1280, 800); // the fixed drawer
        KitWindow::settle();
        return true;
    }
    QWidget* top() const { return root->navigator()->top() ? root->navigator()->top()->content() : nullptr; }
    // The first run of an installation, at the sign-in screen: the mobile number and the server's code
    // typed; true once the user home shows a label holding `awaited` (a fund's name).
    bool signInByTyping(const QByteArray& code, const QString& awaited,
                        const QString& mobile = QStringLiteral("09120000000")) {
        QWidget* window = root.get();
        if (!clickLineEdit(window, QStringLiteral("تلفن همراه")))
            return false;
        typeText(mobile);
        if (!clickShown(window, QStringLiteral("ارسال کد تایید")) ||
            !clickLineEdit(window, QStringLiteral("کد تایید"), kWaitMs))
            return false;
        typeText(QString::fromLatin1(code));
        return spinUntil(
            [&] {
                return top() && top()->objectName() == QStringLiteral("userHomeScreen") &&
                       labelHolding(window, awaited);
            },
            kWaitMs);
    }
    // The user closes the window; the program then ends.
    bool quit() {
        root->close();
        const bool closed = spinUntil([this] { return finished && root->state().disposed(); }, kWaitMs);
        endAppRun(root);
        KitWindow::settle();
        return closed;
    }
};

} // namespace pelvora::test
