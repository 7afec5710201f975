#include "features/notifications/list/notification_search_dialog.h"

#include "core/l10n/date_text.h"
#include "features/notifications/notification_texts.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <stdexcept>

namespace pelvora {

namespace {

namespace ntx = notification_texts;

std::optional<JalaliDate> dayOf(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    try {
        return parseJalaliDateText(trimmed).withoutTime();
    } catch (const std::exception&) {
        return std::nullopt; // the picker writes the fields; an unreadable text gives no bound
    }
}

QPushButton* actionButton(const QString& text, const QString& key) {
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    setButtonKind(button, ButtonKind::text);
    return button;
}

} // namespace

NotificationFilter notificationFilterOf(const QString& fromText, const QString& toText) {
    std::optional<JalaliDate> from = dayOf(fromText);
    std::optional<JalaliDate> to = dayOf(toText);
    if (!from && !to)
        return {};
    CreatedAtRange range;
    if (from)
        range.from = from->withTime({0, 0, 0});
    if (to)
        range.to = to->withTime({23, 59, 59});
    return {range};
}

QString notificationRangeStartText(const NotificationFilter& filter) {
    return filter.createdAt && filter.createdAt->from ? jalaliDateText(*filter.createdAt->from, false)
                                                      : QString();
}

QString notificationRangeEndText(const NotificationFilter& filter) {
    return filter.createdAt && filter.createdAt->to ? jalaliDateText(*filter.createdAt->to, false)
                                                    : QString();
}

struct NotificationSearchDialog::Parts {
    QWidget* content = new QWidget;
    QPushButton* search = actionButton(ntx::search, QStringLiteral("searchButton"));
    QPushButton* cancel = actionButton(ntx::cancel, QStringLiteral("cancelButton"));
    QPushButton* clear = actionButton(ntx::clear, QStringLiteral("clearButton"));

    AppDialogSetup setup() const {
        AppDialogSetup s;
        s.title = ntx::searchTitle;
        s.content = content;
        s.primaryAction = search;
        s.secondaryAction = cancel;
        s.leadingAction = clear;
        s.minWidth = 304;
        s.maxWidth = 400;
        return s;
    }
};

NotificationSearchDialog::NotificationSearchDialog(const NotificationFilter& filter, QWidget* parent)
    : NotificationSearchDialog(filter, Parts{}, parent) {}

NotificationSearchDialog::NotificationSearchDialog(const NotificationFilter& filter, Parts parts,
                                                   QWidget* parent)
    : AppDialog(parts.setup(), parent), search_(parts.search), clear_(parts.clear), cancel_(parts.cancel) {
    setObjectName(QStringLiteral("notificationSearchDialog"));
    QWidget* content = parts.content;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    from_ = new JalaliDateField({ntx::createdFrom, false, false, true}, content);
    from_->setObjectName(QStringLiteral("createdAtFrom"));
    from_->setText(notificationRangeStartText(filter));
    to_ = new JalaliDateField({ntx::createdTo, false, false, true}, content);
    to_->setObjectName(QStringLiteral("createdAtTo"));
    to_->setText(notificationRangeEndText(filter));
    row->addWidget(from_, 1);
    row->addWidget(to_, 1);

    connect(search_, &QPushButton::clicked, this, &NotificationSearchDialog::search);
    connect(clear_, &QPushButton::clicked, this, [this] { closeWithResult(this, Result{}); });
    connect(cancel_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

void NotificationSearchDialog::search() {
    closeWithResult(this, notificationFilterOf(from_->text(), to_->text()));
}

} // namespace pelvora
