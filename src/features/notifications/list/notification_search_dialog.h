#pragma once

#include "model/requests/notification_filter.h"
#include "ui_kit/dialogs/search_dialog.h"

#include <QString>

#include <optional>

namespace pelvora {

// The filter of the two date texts ("1402/05/09", empty for no bound): from at 00:00:00 of its day, to at
// 23:59:59 of its day; both empty (or unreadable): no range.
NotificationFilter notificationFilterOf(const QString& fromText, const QString& toText);
// The texts the two fields open with for a filter.
QString notificationRangeStartText(const NotificationFilter& filter);
QString notificationRangeEndText(const NotificationFilter& filter);

// The two date texts the dialog holds.
struct NotificationSearchTexts {
    QString from;
    QString to;
};

// The notification search: the two creation dates side by side. Its search closes with their filter, its
// clear with an empty one, its cancel with nothing. Sized to its content at every width.
SearchDialogBase* notificationSearchDialog(const NotificationFilter& filter, QWidget* parent = nullptr);

} // namespace pelvora
