/*
 * Builds the dialog in which one notification is read, along with the font and the wrapped label
 * for its text. The constructor takes the setup apart once: title and actions first, then the
 * loader made by the caller's factory, then the click and watch connections. A delete button
 * exists only when the setup offers it, and the caller's test decides whether it is enabled.
 * Pressing it deletes nothing here: the dialog closes with true and the opener acts on that.
 */
#include "features/notifications/notification_reading_dialog.h"

#include "core/l10n/persian_text.h"
#include "features/notifications/notification_texts.h"
#include "ui_kit/elements/animated_values.h"
#include "ui_kit/feedback/kit_texts.h"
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
    // Plain text keeps markup characters in a notification visible as typed instead of rendering
    // them.
    label->setTextFormat(Qt::PlainText);
    label->setText(withoutBidiControls(text)); // a paragraph in its own direction
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    label->setFont(notificationReadingFont(16));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

NotificationReadingDialog::NotificationReadingDialog(NotificationReadingSetup setup, QWidget* parent)
    : AppDialog(DialogType::none, std::nullopt, parent), deleteEnabled_(std::move(setup.deleteEnabled)) {
    setObjectName(QStringLiteral("notificationReadingDialog"));
    auto* title = new QLabel;
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setTextFormat(Qt::PlainText);
    setServerText(title, setup.title);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    title->setFont(notificationReadingFont(18));
    theme::setTextColour(title, theme::colors::white);
    // Two lines of title plus 2 pixels. The metrics come from the font set above, so this must
    // stay after setFont: a line spacing of 30 gives a cap of 62.
    title->setMaximumHeight(2 * title->fontMetrics().lineSpacing() + 2);
    setTitleView(title);
    auto* content = new QWidget;
    setContent(content);
    close_ = readingTextButton(kit_texts::close, QStringLiteral("closeButton"));
    if (setup.offersDelete) {
        delete_ = readingTextButton(kit_texts::remove, QStringLiteral("deleteButton"));
        theme::setTextColour(delete_, theme::colors::warning);
        setActions(delete_, close_);
    } else {
        setActions(close_);
    }
    setWidthRange(304, 560);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(14, 10, 14, 10);
    // makeLoader must be set, since calling an empty std::function throws.
    loader_ = setup.makeLoader(new LoadingDotsIndicator(theme::color(theme::colors::primary), 16, 1000));
    column->addWidget(loader_);
    connect(close_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
    // A setup that offers no delete may leave both deleteEnabled and watch empty, as neither is
    // used then.
    if (delete_) {
        connect(delete_, &QPushButton::clicked, this, [this] { closeWithResult(this, Result(true)); });
        if (setup.watch)
            setup.watch(this, [this] { updateDeleteButton(); });
        updateDeleteButton();
    }
}

// A missing test counts as a refusal, so the button stays disabled instead of an empty function
// being called.
void NotificationReadingDialog::updateDeleteButton() {
    if (delete_)
        delete_->setEnabled(deleteEnabled_ && deleteEnabled_());
}

} // namespace pelvora
