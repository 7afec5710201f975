#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace pelvora {
class FormPage;
class Navigator;
class PagedList;
} // namespace pelvora

namespace pelvora::gallery {

// One state of one kit element: its name (the picture's file name) and how to put it on a fresh navigator.
struct GalleryState {
    QString name;
    QString title; // shown in the gallery's list
    std::function<void(Navigator*)> build;
};

QList<GalleryState> galleryStates();
// The states of the form fields (date and month pickers, account and bank fields, the image field).
QList<GalleryState> fieldGalleryStates();
// The states of the display, animated and layout elements.
QList<GalleryState> elementGalleryStates();
// The screens, one list per area (each filled in its own gallery_screens_*.cpp).
QList<GalleryState> signInScreenGalleryStates();
QList<GalleryState> accountSettingsGalleryStates();
QList<GalleryState> userHomeGalleryStates();
QList<GalleryState> fundShellGalleryStates();
QList<GalleryState> dashboardGalleryStates();
QList<GalleryState> startupGalleryStates();
QList<GalleryState> importGalleryStates();
QList<GalleryState> memberFormGalleryStates();
QList<GalleryState> memberGalleryStates();
QList<GalleryState> pickerGalleryStates();
QList<GalleryState> reportGalleryStates();
QList<GalleryState> memberReportGalleryStates();
QList<GalleryState> ledgerGalleryStates();
QList<GalleryState> incomeExpenseGalleryStates();
QList<GalleryState> transferGalleryStates();
QList<GalleryState> installmentGalleryStates();
QList<GalleryState> loanTurnGalleryStates();
QList<GalleryState> loanGalleryStates();
QList<GalleryState> requestGalleryStates();
QList<GalleryState> notificationGalleryStates();
// Helpers shared by the gallery's files: a page with a heading and a column, and a plain list page.
QWidget* galleryPage(const QString& heading, QVBoxLayout** column);
QWidget* galleryBasePage(const QString& heading);
// Opens the dialog over the page as an overlay route, as showAppDialog does; nothing waits for its answer.
void showGalleryDialog(QWidget* page, QWidget* dialog);

// The steps of a state that act once what they act on is there, never after a fixed time. Until every step
// has run (or its context has gone), the pictures wait (galleryStepsWaiting).
// Runs `step` (if any) once `ready` holds, checked now and then as the events come, while `context` lives.
void whenReady(QObject* context, std::function<bool()> ready, std::function<void()> step = {});
// Runs `step` once the form is loaded and its record shown.
void whenFormLoaded(FormPage* form, std::function<void()> step);
// Runs `step` once the screen's list (the one `list` answers now) shows at least `rows` rows.
void whenListRows(QWidget* screen, std::function<PagedList*()> list, int rows, std::function<void()> step);
// Holds the pictures until a route (a dialog, a question) stands over `page` on its navigator.
void whenDialogOver(QWidget* page);
// Whether a step has still to run.
bool galleryStepsWaiting();
// Gives `target` the focus as the keyboard does (its window active, a key pressed, then Tab's focus), so
// its focus mark shows, once it is shown.
void focusAsFromKeyboard(QWidget* target);

} // namespace pelvora::gallery
