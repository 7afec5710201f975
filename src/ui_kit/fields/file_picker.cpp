#include "ui_kit/fields/file_picker.h"

#include "ui_kit/navigation/route_outcome.h"

#include <QAbstractItemView>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStyledItemDelegate>

#include <any>
#include <memory>

namespace pelvora {

namespace {

class NamesAsSpelled : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 0)
            option->text = fileNameShownIn(option->text, option->direction);
    }
};

} // namespace

QString fileNameShownIn(const QString& name, Qt::LayoutDirection shownIn) {
    const Qt::LayoutDirection own = name.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
    if (name.isEmpty() || own == shownIn)
        return name;
    // An embedding of the name's own direction, closed at its end.
    const QChar embedding = own == Qt::LeftToRight ? QChar(0x202A) : QChar(0x202B);
    return embedding + name + QChar(0x202C);
}

void showFileNamesAsSpelled(QFileDialog* dialog) {
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
        view->setItemDelegate(new NamesAsSpelled(view));
}

std::optional<PickedFile> readPickedFile(const QString& path) {
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (info.size() > ImageFilePicker::maxBytes)
        return PickedFile{{}, true};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.read(ImageFilePicker::maxBytes + 1);
    if (bytes.isEmpty())
        return std::nullopt;
    if (bytes.size() > ImageFilePicker::maxBytes)
        return PickedFile{{}, true}; // grew while being read
    return PickedFile{std::move(bytes), false};
}

QCoro::Task<std::optional<PickedFile>> DialogImageFilePicker::pickImage(QWidget* parent) {
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QStringLiteral("Upload Image"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(QStringLiteral("Images (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.heic)"));
    // The chosen path, or nothing when the dialog is cancelled or goes with its parent. Not deleted on close:
    // that deletion came before a queued finish could reach this coroutine, which then never resumed.
    auto chosen = std::make_shared<RouteOutcome>();
    QObject::connect(dialog, &QDialog::finished, dialog, [chosen, dialog](int result) {
        const QStringList files = dialog ? dialog->selectedFiles() : QStringList();
        if (result == QDialog::Accepted && !files.isEmpty())
            chosen->complete(files.first());
        else
            chosen->complete(std::nullopt);
    });
    QObject::connect(dialog, &QObject::destroyed, [chosen] { chosen->complete(std::nullopt); });
    dialog->open();
    showFileNamesAsSpelled(dialog); // its lists exist once it is open (when it is not the platform's own)
    RouteOutcome::Awaiter finishing{chosen};
    const std::optional<std::any> path = co_await finishing;
    if (dialog)
        dialog->deleteLater();
    if (!path)
        co_return std::nullopt;
    co_return readPickedFile(std::any_cast<QString>(*path));
}

} // namespace pelvora
