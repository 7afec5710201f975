#pragma once

#include "core/base/di_container.h"
#include "support/harness/spin_until.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/report_api_error.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>

#include <memory>

namespace pelvora::test {

// A main window with a navigator, as the program has, for offscreen tests of the UI kit. Animations end at
// once; a fake sign-in page (object name "signInPage") is installed for 401s and registered for sign-outs.
class KitWindow {
public:
    explicit KitWindow(QSize size = {1280, 800}) {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        theme::motion::setAnimationScale(0);
        window = std::make_unique<QMainWindow>();
        navigator = new Navigator;
        window->setCentralWidget(navigator);
        window->resize(size);
        window->show();
        auto signIn = std::make_shared<LoginScreenFactory>(LoginScreenFactory{[] {
            auto* page = new QLabel(QStringLiteral("ورود"));
            page->setObjectName(QStringLiteral("signInPage"));
            return static_cast<QWidget*>(page);
        }});
        installLoginScreenFactory(signIn);
        DiContainer::instance().registerSingleton<LoginScreenFactory>(
            [signIn](DiContainer&) { return signIn; });
    }
    ~KitWindow() {
        window.reset();
        settle();
        installLoginScreenFactory(nullptr);
        DiContainer::instance().clear();
    }

    // Runs what the event loop has queued (resumptions, frame callbacks) and deletes what left the stack.
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    MessageHost* messages() const { return MessageHost::of(window.get()); }
    QWidget* topContent() const { return navigator->top() ? navigator->top()->content() : nullptr; }

    std::unique_ptr<QMainWindow> window;
    Navigator* navigator = nullptr;
};

// The dialog or page of type D on top of the navigator (the top content itself, or inside it); null when
// none.
template <class D> D* topDialog(const KitWindow& kit) {
    QWidget* top = kit.topContent();
    if (auto* dialog = qobject_cast<D*>(top))
        return dialog;
    return top ? top->findChild<D*>() : nullptr;
}

// topDialog, waited for within spinUntil's bound; null when it does not come.
template <class D> D* onTop(const KitWindow& kit) {
    D* found = nullptr;
    spinUntil([&] { return (found = topDialog<D>(kit)) != nullptr; });
    return found;
}

} // namespace pelvora::test
