#include "features/notifications/notification_reading_dialog.h"

#include "core/l10n/persian_text.h"
#include "features/notifications/notification_texts.h"
#include "ui_kit/elements/animated_values.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {

namespace ntx = notification_texts;

QPushButton* readingTextButton(const QString& text, const QString& key) {
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    setButtonKind(button, ButtonKind::text);
    return button;
}

} // namespace

QFont notificationReadingFont(int pixelSize) {
    QFont font(ntx::contentFamily);
    font.setPixelSize(pixelSize);
    return font;
}

QLabel* makeNotificationTextLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("notificationText"));
    label->setTextFormat(Qt::PlainText);
    label->setText(withoutBidiControls(text)); // a paragraph in its own direction
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    label->setFont(notificationReadingFont(16));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

AppDialogSetup NotificationReadingDialog::Parts::setup() const {
    AppDialogSetup s;
    s.titleView = title;
    s.content = content;
    s.primaryAction = remove ? remove : close;
    s.secondaryAction = remove ? close : nullptr;
    s.minWidth = 304;
    s.maxWidth = 560;
    return s;
}

NotificationReadingDialog::Parts NotificationReadingDialog::makeParts(const NotificationReadingSetup& setup) {
    Parts parts;
    parts.content = new QWidget;
    parts.title = new QLabel;
    parts.title->setObjectName(QStringLiteral("dialogTitle"));
    parts.title->setTextFormat(Qt::PlainText);
    setServerText(parts.title, setup.title);
    parts.title->setAlignment(Qt::AlignCenter);
    parts.title->setWordWrap(true);
    parts.title->setFont(notificationReadingFont(18));
    theme::setTextColour(parts.title, theme::colors::white);
    parts.title->setMaximumHeight(2 * parts.title->fontMetrics().lineSpacing() + 2);
    parts.close = readingTextButton(ntx::close, QStringLiteral("closeButton"));
    if (setup.offersDelete) {
        parts.remove = readingTextButton(ntx::remove, QStringLiteral("deleteButton"));
        theme::setTextColour(parts.remove, theme::colors::warning);
    }
    return parts;
}

NotificationReadingDialog::NotificationReadingDialog(NotificationReadingSetup setup, QWidget* parent)
    : NotificationReadingDialog(setup, makeParts(setup), parent) {}

NotificationReadingDialog::NotificationReadingDialog(NotificationReadingSetup setup, Parts parts,
                                                     QWidget* parent)
    : AppDialog(parts.setup(), parent), deleteEnabled_(std::move(setup.deleteEnabled)), close_(parts.close),
      delete_(parts.remove) {
    setObjectName(QStringLiteral("notificationReadingDialog"));
    auto* column = new QVBoxLayout(parts.content);
    column->setContentsMargins(14, 10, 14, 10);
    loader_ = setup.makeLoader(new LoadingDotsIndicator(theme::color(theme::colors::primary), 16, 1000));
    column->addWidget(loader_);
    connect(close_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
    if (delete_) {
        connect(delete_, &QPushButton::clicked, this, [this] { closeWithResult(this, Result(true)); });
        if (setup.watch)
            setup.watch(this, [this] { updateDeleteButton(); });
        updateDeleteButton();
    }
}

void NotificationReadingDialog::updateDeleteButton() {
    if (delete_)
        delete_->setEnabled(deleteEnabled_ && deleteEnabled_());
}

} // namespace pelvora
