#pragma once

#include <QList>
#include <QString>

#include <functional>

class QVBoxLayout;
class QWidget;

namespace pelvora {
class Navigator;
}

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

} // namespace pelvora::gallery
