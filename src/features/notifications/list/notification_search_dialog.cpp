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

SearchDialogBase* notificationSearchDialog(const NotificationFilter& filter, QWidget* parent) {
    auto build = [](const NotificationSearchTexts& texts) {
        return notificationFilterOf(texts.from, texts.to);
    };
    auto* dialog = new SearchDialog<NotificationFilter, NotificationSearchTexts>(
        QStringLiteral("notificationSearchDialog"), ntx::searchTitle,
        {notificationRangeStartText(filter), notificationRangeEndText(filter)}, {build, NotificationFilter{}},
        parent, SearchDialogBase::Width::narrow);
    auto* content = new QWidget;
    dialog->setFields(content);
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(searchGridGap);
    JalaliDateField* from = searchDateField(ntx::createdFrom, QStringLiteral("createdAtFrom"), false,
                                            dialog->state().from, content);
    JalaliDateField* to =
        searchDateField(ntx::createdTo, QStringLiteral("createdAtTo"), false, dialog->state().to, content);
    dialog->readText(from->lineEdit(), &NotificationSearchTexts::from);
    dialog->readText(to->lineEdit(), &NotificationSearchTexts::to);
    row->addWidget(from, 1);
    row->addWidget(to, 1);
    return dialog;
}

} // namespace pelvora
