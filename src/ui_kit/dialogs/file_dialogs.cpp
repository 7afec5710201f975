#include "ui_kit/dialogs/file_dialogs.h"

#include "core/net/fire_and_forget.h"
#include "core/prefs/preference_keys.h"
#include "core/prefs/preferences.h"
#include "ui_kit/dialogs/modal_dialog.h"
#include "ui_kit/style/theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStyledItemDelegate>

#include <functional>

namespace pelvora {

namespace {

class NamesAsSpelled : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Every column: names, and the sizes, types and dates, which come in Latin words ("0 bytes").
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = fileNameShownIn(option->text, option->direction);
    }
};

// A name filter as the type list shows it: its patterns isolated left to right, so that Persian text before
// them does not turn "(*.xlsx)" into "(xlsx.*)". The list's texts are only shown: the dialog filters by the
// filters it was given.
QString filterShownAsSpelled(const QString& filter) {
    const qsizetype open = filter.lastIndexOf(QLatin1Char('('));
    if (open < 0 || !filter.endsWith(QLatin1Char(')')) || filter.contains(QChar(0x2066)))
        return filter;
    return filter.left(open) + QChar(0x2066) + filter.mid(open) + QChar(0x2069);
}

// The dialog's widgets that show names, as they are now (none for a platform's own dialog).
void spellNamesOf(QFileDialog* dialog) {
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>()) {
        showTextAsSpelled(view);
        if (!dynamic_cast<NamesAsSpelled*>(view->itemDelegate()))
            view->setItemDelegate(new NamesAsSpelled(view));
    }
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>()) {
        showTextAsSpelled(edit);
        if (QCompleter* completer = edit->completer())
            showTextAsSpelled(completer->popup()); // a window of its own, which inherits no font
    }
    for (QComboBox* box : dialog->findChildren<QComboBox*>())
        showTextAsSpelled(box);
    if (auto* folder = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo")))
        folder->setLayoutDirection(Qt::LeftToRight); // a path, read left to right
    if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i)
            types->setItemText(i, filterShownAsSpelled(types->itemText(i)));
}

// Applies spellNamesOf again whenever the dialog is shown: a widget-based dialog makes its widgets then.
class SpellNamesOnShow : public QObject {
public:
    explicit SpellNamesOnShow(QFileDialog* dialog) : QObject(dialog), dialog_(dialog) {
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == dialog_ && event->type() == QEvent::Show)
            spellNamesOf(dialog_);
        return QObject::eventFilter(watched, event);
    }

private:
    QFileDialog* dialog_;
};

std::shared_ptr<Preferences>& saveFolderPreferences() {
    static std::shared_ptr<Preferences> prefs;
    return prefs;
}

std::optional<QString> firstChosenFile(QFileDialog& dialog) {
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return files.first();
}

} // namespace

QString fileNameShownIn(const QString& name, Qt::LayoutDirection shownIn) {
    const Qt::LayoutDirection own = name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    if (name.isEmpty() || own == shownIn)
        return name;
    // An embedding of the name's own direction, closed at its end.
    const QChar embedding = own == Qt::LeftToRight ? QChar(0x202A) : QChar(0x202B);
    return embedding + name + QChar(0x202C);
}

void installSaveFolderPreferences(std::shared_ptr<Preferences> prefs) {
    saveFolderPreferences() = std::move(prefs);
}

QString saveDialogFolder() {
    if (const std::shared_ptr<Preferences>& prefs = saveFolderPreferences())
        if (const std::optional<QString> last = prefs->getString(prefkey::lastSaveFolder);
            last && !last->isEmpty() && QFileInfo(*last).isDir())
            return *last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void rememberSaveFolder(const QString& savedPath) {
    const std::shared_ptr<Preferences>& prefs = saveFolderPreferences();
    if (!prefs)
        return;
    const QString folder = QFileInfo(savedPath).absolutePath();
    if (prefs->getString(prefkey::lastSaveFolder) == folder)
        return;
    fireAndForget(prefs->setString(prefkey::lastSaveFolder, folder), QStringLiteral("lastSaveFolder"));
}

void showTextAsSpelled(QWidget* field) {
    QFont font = field->font();
    if (font.family() == theme::plainDigitsFontFamily)
        return;
    font.setFamily(theme::plainDigitsFontFamily);
    field->setFont(font);
}

void showFileNamesAsSpelled(QFileDialog* dialog) {
    static const char* const watched = "spellsNamesOnShow";
    if (!dialog->property(watched).toBool()) {
        new SpellNamesOnShow(dialog);
        dialog->setProperty(watched, true);
    }
    spellNamesOf(dialog);
}

QCoro::Task<std::optional<QString>> askSaveFilePath(QWidget* context, QString suggestedName,
                                                    SaveFileType type) {
    auto* dialog = new QFileDialog(context ? context->window() : nullptr, type.title);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(type.typeName + QStringLiteral(" (*.") + type.suffix + QLatin1Char(')'));
    dialog->setDefaultSuffix(type.suffix);
    dialog->setDirectory(saveDialogFolder());
    dialog->selectFile(suggestedName);
    showFileNamesAsSpelled(dialog);
    std::function<std::optional<QString>(QFileDialog&)> read = firstChosenFile;
    auto asking = awaitModalDialog<QString, QFileDialog>(dialog, std::move(read), context);
    std::optional<QString> path = co_await std::move(asking);
    const QString ending = QLatin1Char('.') + type.suffix;
    if (path && !path->endsWith(ending))
        *path += ending;
    co_return path;
}

QCoro::Task<std::optional<QString>> askOpenFilePath(QWidget* context, QString title, QString nameFilter) {
    auto* dialog = new QFileDialog(context ? context->window() : nullptr, title);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(nameFilter);
    showFileNamesAsSpelled(dialog);
    std::function<std::optional<QString>(QFileDialog&)> read = firstChosenFile;
    auto asking = awaitModalDialog<QString, QFileDialog>(dialog, std::move(read), context);
    std::optional<QString> path = co_await std::move(asking);
    co_return path;
}

} // namespace pelvora
