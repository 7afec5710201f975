#include "ui_kit/dialogs/file_dialogs.h"

#include "core/l10n/date_text.h"
#include "core/l10n/jalali_date.h"
#include "core/l10n/persian_text.h"
#include "core/net/fire_and_forget.h"
#include "core/prefs/preference_keys.h"
#include "core/prefs/preferences.h"
#include "ui_kit/dialogs/modal_dialog.h"
#include "ui_kit/style/theme.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

namespace pelvora {

namespace {

// Qt's Persian translation of `source`, looked up under the names Qt 5 gave the file dialog's words (Qt 6
// asks for them under others, which the translation lacks); nothing when it has none.
std::optional<QString> qtWord(const char* context, const char* source) {
    const QString word = QCoreApplication::translate(context, source);
    return word == QLatin1String(source) ? std::nullopt : std::optional<QString>(word);
}

// A file's size as the translation words it ("%1 KB"), one decimal from a kilobyte on.
std::optional<QString> sizeText(qint64 bytes) {
    struct Unit {
        qint64 size;
        const char* source;
    };
    static constexpr Unit units[] = {{qint64(1) << 40, "%1 TB"},
                                     {qint64(1) << 30, "%1 GB"},
                                     {qint64(1) << 20, "%1 MB"},
                                     {qint64(1) << 10, "%1 KB"}};
    for (const Unit& unit : units)
        if (bytes >= unit.size) {
            const std::optional<QString> word = qtWord("QFileSystemModel", unit.source);
            return word ? std::optional<QString>(
                              word->arg(QString::number(double(bytes) / double(unit.size), 'f', 1)))
                        : std::nullopt;
        }
    const std::optional<QString> word = qtWord("QFileSystemModel", "%1 bytes");
    return word ? std::optional<QString>(word->arg(bytes)) : std::nullopt;
}

// The details' texts of one file in Persian where the translation has them: its size, its type ("پوشه",
// "پروندهٔ pdf") and the date it was changed, in the Jalali calendar as every date of the program.
std::optional<QString> detailText(const QFileSystemModel& files, const QModelIndex& index) {
    enum Column { name, size, type, changed }; // QFileSystemModel's columns
    switch (index.column()) {
    case size:
        return files.isDir(index) ? std::nullopt : sizeText(files.size(index));
    case type: {
        if (files.isDir(index))
            return qtWord("QFileDialog", "Folder");
        const QString suffix = files.fileInfo(index).suffix();
        if (suffix.isEmpty())
            return qtWord("QFileDialog", "File");
        const std::optional<QString> word = qtWord("QFileDialog", "%1 File");
        return word ? std::optional<QString>(word->arg(suffix)) : std::nullopt;
    }
    case changed:
        if (const QDateTime at = files.lastModified(index); at.isValid())
            return jalaliDateText(jalaliFromLocal(at.toLocalTime()));
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

class NamesAsSpelled : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->text = fileListText(index, option->text, option->direction);
    }
};

// Paints the folder list's current path as the dialog does, isolated left to right: its painter lays text
// out in the application's direction, which would draw "/tmp/reports" as "tmp/reports/".
class PathShownLeftToRight : public QObject {
public:
    explicit PathShownLeftToRight(QComboBox* box) : QObject(box), box_(box) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || event->type() != QEvent::Paint)
            return QObject::eventFilter(watched, event);
        QStylePainter painter(box_);
        painter.setPen(box_->palette().color(QPalette::Text));
        QStyleOptionComboBox option;
        option.initFrom(box_);
        option.editable = false;
        option.frame = box_->hasFrame();
        option.subControls = QStyle::SC_All;
        option.iconSize = box_->iconSize();
        option.currentIcon = box_->itemIcon(box_->currentIndex());
        const QRect field =
            box_->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box_);
        const QString path = withoutBidiControls(box_->currentText());
        option.currentText = QChar(0x2066) +
                             option.fontMetrics.elidedText(path, Qt::ElideMiddle,
                                                           field.width() - option.iconSize.width() - 4) +
                             QChar(0x2069);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return true;
    }

private:
    QComboBox* box_;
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
    if (auto* folder = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        folder && !folder->property("pathLeftToRight").toBool()) {
        folder->setLayoutDirection(Qt::LeftToRight); // a path, read left to right
        new PathShownLeftToRight(folder);
        folder->setProperty("pathLeftToRight", true);
    }
    // The details' columns as wide as what they show (the dialog sizes them for Latin texts of its own
    // font); the name takes the rest.
    if (auto* details = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        for (int column = 1; column < header->count(); ++column)
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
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

QString fileListText(const QModelIndex& index, const QString& shown, Qt::LayoutDirection shownIn) {
    std::optional<QString> text;
    if (const auto* files = qobject_cast<const QFileSystemModel*>(index.model()))
        text = detailText(*files, index);
    return fileNameShownIn(text.value_or(shown), shownIn);
}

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
