#pragma once

#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QFileDialog;
class QModelIndex;
class QWidget;

namespace pelvora {

class Preferences;

// What the save dialog offers: its Persian title and the one file type, by name and suffix (without dot).
//   SaveFileType{QStringLiteral("ذخیره فایل اکسل"), QStringLiteral("فایل اکسل"), QStringLiteral("xlsx")}
struct SaveFileType {
    QString title;
    QString typeName;
    QString suffix;
};

// The preferences that keep the folder last saved to (installed at start, null to forget them). Without them
// the save dialogs open in the Documents folder every time.
void installSaveFolderPreferences(std::shared_ptr<Preferences> prefs);
// The folder a save dialog opens in: the one last saved to while it still exists, else the user's Documents
// folder (QStandardPaths), else the home folder.
QString saveDialogFolder();
// Keeps the folder of a file just saved as the next save dialog's.
void rememberSaveFolder(const QString& savedPath);

// "Where to save": the save dialog over the window of `context`, opened in saveDialogFolder with the
// suggested name filled in, the filter "typeName (*.suffix)". The chosen path, ending in "." + suffix (added
// when the name lacks it), or nothing when the user cancels, closes it, or `context` goes meanwhile. Awaited
// through awaitModalDialog.
QCoro::Task<std::optional<QString>> askSaveFilePath(QWidget* context, QString suggestedName,
                                                    SaveFileType type);

// The open dialog for one existing file over the window of `context`, with a Persian title and a name filter
// such as "فایل پشتیبان پلورا (*.plv)": the chosen path, or nothing as above.
QCoro::Task<std::optional<QString>> askOpenFilePath(QWidget* context, QString title, QString nameFilter);

// A file name as shown in a list of the given direction: a name of the other direction (by its first strong
// letter; left to right without one) is set in an embedding of its own, so that it reads as it is spelled.
// Under right to left, "20240301_153000.jpg" would otherwise read "jpg.153000_20240301".
QString fileNameShownIn(const QString& name, Qt::LayoutDirection shownIn);

// What a cell of a file dialog's lists shows for `shown`, the text Qt gives it: the names through
// fileNameShownIn, and of a file system's details (its size, type and date changed) the Persian words of
// Qt's translation where it has them ("12.9 کیلوبایت", "پوشه", "پروندهٔ pdf") and the Jalali date.
QString fileListText(const QModelIndex& index, const QString& shown, Qt::LayoutDirection shownIn);

// Lets a widget-based file dialog show file names as they are spelled: its lists, its name and folder fields
// and the name completer in the Latin-digit family (the application font draws ASCII digits in Persian
// shapes, so "fund-1402.xlsx" would not look like the file's name); every text of its lists through
// fileNameShownIn, the folder field left to right, the patterns of the type list isolated left to right.
// Applied now and again when the dialog is shown (its widgets are made on first show); a platform's own
// dialog is left as it is.
void showFileNamesAsSpelled(QFileDialog* dialog);
// The same for one field that shows a file name or a path (the print dialog's output file): the Latin-digit
// family.
void showTextAsSpelled(QWidget* field);

} // namespace pelvora
