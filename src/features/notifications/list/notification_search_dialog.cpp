#include "features/notifications/list/notification_search_dialog.h"

#include "core/l10n/date_text.h"
#include "features/notifications/notification_texts.h"
#include "ui_kit/dialogs/search_dialog_parts.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/navigation/navigator.h"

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

struct NotificationSearchDialog::Parts : SearchDialogParts {
    AppDialogSetup setup() const {
        AppDialogSetup s = SearchDialogParts::setup(ntx::searchTitle);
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
    row->setSpacing(searchGridGap);
    from_ = searchDateField(ntx::createdFrom, QStringLiteral("createdAtFrom"), false,
                            notificationRangeStartText(filter), content);
    to_ = searchDateField(ntx::createdTo, QStringLiteral("createdAtTo"), false,
                          notificationRangeEndText(filter), content);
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
