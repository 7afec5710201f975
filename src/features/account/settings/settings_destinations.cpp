#include "features/account/settings/settings_destinations.h"

#include "features/account/account_dialog.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {

const QString kNotYet = QStringLiteral("این بخش هنوز در دسترس نیست.");

// A page whose title says the screen is not available yet, with a back button.
void pushPlaceholderPage(QWidget* screen, const QString& name) {
    Navigator* navigator = Navigator::of(screen);
    if (!navigator)
        return;
    auto* page = new QWidget;
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    auto* back = new QPushButton(QStringLiteral("بازگشت"));
    setButtonKind(back, ButtonKind::back);
    QObject::connect(back, &QPushButton::clicked, page, [page] { maybeCloseCurrentRoute(page); });
    layout->addWidget(back, 0, Qt::AlignLeading);
    auto* title = new QLabel(kNotYet);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title, 1);
    navigator->pushRoute(page);
}

void showPlaceholderDialog(QWidget* screen, const QString& name) {
    Navigator* navigator = Navigator::of(screen);
    if (!navigator)
        return;
    AppDialogSetup setup;
    setup.type = DialogType::info;
    setup.title = kNotYet;
    setup.content = QString();
    auto* close = cancelDialogButton();
    close->setText(QStringLiteral("بستن"));
    setup.primaryAction = close;
    auto* dialog = new AppDialog(std::move(setup));
    dialog->setObjectName(name);
    navigator->pushRoute(dialog, RouteOptions::overlay());
}

} // namespace

void openProfile(QWidget* screen) {
    pushPlaceholderPage(screen, QStringLiteral("profileScreen"));
}

void openActiveSessions(QWidget* screen) {
    pushPlaceholderPage(screen, QStringLiteral("activeSessionsScreen"));
}

void openSupportDialog(QWidget* screen) {
    showPlaceholderDialog(screen, QStringLiteral("supportDialog"));
}

void openAboutDialog(QWidget* screen) {
    showPlaceholderDialog(screen, QStringLiteral("aboutDialog"));
}

} // namespace pelvora
