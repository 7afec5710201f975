#include "app/startup/first_screens.h"

#include "core/base/di_container.h"
#include "ui_kit/feedback/report_api_error.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace pelvora {

namespace {

QWidget* titledPage(const QString& objectName, const QString& title) {
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* layout = new QVBoxLayout(page);
    auto* label = new QLabel(title, page);
    label->setObjectName(QStringLiteral("screenTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    return page;
}

} // namespace

QWidget* makePasscodeLockScreen() {
    return titledPage(QStringLiteral("passcodeLockScreen"), QStringLiteral("کد ورود به برنامه"));
}

QWidget* makeUserHomeScreen(bool openDefaultFund) {
    QWidget* page = titledPage(QStringLiteral("userHomeScreen"), QStringLiteral("صندوق‌های من"));
    page->setProperty("openDefaultFund", openDefaultFund);
    return page;
}

QWidget* makeLoginScreen(std::shared_ptr<SendSmsLoginCodeUseCase> sendSmsLoginCode) {
    (void)sendSmsLoginCode; // the real screen sends the code through it
    return titledPage(QStringLiteral("loginScreen"), QStringLiteral("ورود"));
}

QWidget* makeFirstScreen(FirstScreen screen, bool openDefaultFund) {
    switch (screen) {
    case FirstScreen::passcodeLock:
        return makePasscodeLockScreen();
    case FirstScreen::userHome:
        return makeUserHomeScreen(openDefaultFund);
    case FirstScreen::signIn:
        break;
    }
    return DiContainer::instance().get<LoginScreenFactory>()->create();
}

} // namespace pelvora
