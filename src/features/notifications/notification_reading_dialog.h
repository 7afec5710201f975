#pragma once

#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/feedback/future_loader.h"

#include <QFont>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

namespace pelvora {

// The font of a notification's title (white 18) and text (16) where it is read: the "Vazirmatn" family.
QFont notificationReadingFont(int pixelSize);
// The text of a read notification: 16, justified, plain text, wrapped.
QLabel* makeNotificationTextLabel(const QString& text, QWidget* parent = nullptr);

// What a reading dialog shows: the notification's title, the loader of its text (the dialog shows the kit's
// three dots while it runs), and whether it offers "حذف" with the test that enables it; `watch` connects
// the record whose change may make that test answer otherwise.
struct NotificationReadingSetup {
    QString title;
    std::function<FutureLoaderBase*(QWidget* loadingView)> makeLoader;
    bool offersDelete = false;
    std::function<bool()> deleteEnabled;
    // Connects `onChange` to the record's change signal, with the dialog as the receiver.
    std::function<void(QObject* receiver, std::function<void()> onChange)> watch;
};

// The dialog where a notification is read (the fund's content view, the inbox's item view): 304 to 560 wide,
// "بستن" closing without result and, when offered, the orange "حذف" closing with true.
class NotificationReadingDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = bool;
    explicit NotificationReadingDialog(NotificationReadingSetup setup, QWidget* parent = nullptr);

    FutureLoaderBase* loader() const { return loader_; }
    QPushButton* closeButton() const { return close_; }
    QPushButton* deleteButton() const { return delete_; } // null unless offered
    void updateDeleteButton();

private:
    std::function<bool()> deleteEnabled_;
    FutureLoaderBase* loader_ = nullptr;
    QPushButton* close_ = nullptr;
    QPushButton* delete_ = nullptr;
};

} // namespace pelvora
