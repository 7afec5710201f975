#pragma once

#include "model/requests/notification_filter.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <QString>

#include <optional>

class QPushButton;

namespace pelvora {

class JalaliDateField;

// The filter of the two date texts ("1402/05/09", empty for no bound): from at 00:00:00 of its day, to at
// 23:59:59 of its day; both empty (or unreadable): no range.
NotificationFilter notificationFilterOf(const QString& fromText, const QString& toText);
// The texts the two fields open with for a filter.
QString notificationRangeStartText(const NotificationFilter& filter);
QString notificationRangeEndText(const NotificationFilter& filter);

// `NotificationSearchDialog`: the two creation dates side by side. Its search closes with
// their filter, its clear with an empty one, its cancel with nothing. Sized to its content
// at every width.
class NotificationSearchDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = NotificationFilter;
    explicit NotificationSearchDialog(const NotificationFilter& filter, QWidget* parent = nullptr);

    JalaliDateField* fromField() const { return from_; }
    JalaliDateField* toField() const { return to_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }
    void search();

private:
    struct Parts;
    NotificationSearchDialog(const NotificationFilter& filter, Parts parts, QWidget* parent);

    JalaliDateField* from_ = nullptr;
    JalaliDateField* to_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace pelvora
