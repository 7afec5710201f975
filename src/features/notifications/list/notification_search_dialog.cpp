#include "features/notifications/list/notification_search_dialog.h"

#include "core/l10n/date_text.h"
#include "features/notifications/notification_texts.h"

#include <QHBoxLayout>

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

NotificationSearchDialog::NotificationSearchDialog(const NotificationFilter& filter, QWidget* parent)
    : SearchDialog(ntx::searchTitle, filter,
                   {notificationRangeStartText(filter), notificationRangeEndText(filter)}, parent,
                   Width::narrow) {
    setObjectName(QStringLiteral("notificationSearchDialog"));
    auto* content = new QWidget;
    setFields(content);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(searchGridGap);
    from_ = searchDateField(ntx::createdFrom, QStringLiteral("createdAtFrom"), false, state().from, content);
    to_ = searchDateField(ntx::createdTo, QStringLiteral("createdAtTo"), false, state().to, content);
    readText(from_->lineEdit(), &NotificationSearchTexts::from);
    readText(to_->lineEdit(), &NotificationSearchTexts::to);
    row->addWidget(from_, 1);
    row->addWidget(to_, 1);
}

} // namespace pelvora
