/*
 * Asks where a report should be saved and, as a separate step, writes its bytes there. The
 * dialog's signals complete a shared outcome on which the coroutine waits, so the event loop keeps
 * running meanwhile.
 */
#include "reports/member_report/report_file_saver.h"

#include "ui_kit/navigation/route_outcome.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>

#include <any>

namespace pelvora {

QCoro::Task<std::optional<QString>> DialogReportFileSaver::chooseSavePath(QWidget* parent,
                                                                          QString suggestedName) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The parent may delete the dialog during the wait; the QPointer then turns null.
    QPointer<QFileDialog> dialog = new QFileDialog(parent, QString(), QDir(folder).filePath(suggestedName));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("PDF (*.pdf)"));
    // A name typed as "report" becomes "report.pdf".
    dialog->setDefaultSuffix(QStringLiteral("pdf"));
    auto chosen = std::make_shared<RouteOutcome>();
    QObject::connect(dialog, &QDialog::finished, dialog, [chosen, dialog](int result) {
        const QStringList files = dialog ? dialog->selectedFiles() : QStringList();
        if (result == QDialog::Accepted && !files.isEmpty())
            chosen->complete(files.first());
        else
            chosen->complete(std::nullopt);
    });
    // Ends the wait when the dialog is destroyed without having finished.
    QObject::connect(dialog, &QObject::destroyed, [chosen] { chosen->complete(std::nullopt); });
    dialog->open();
    RouteOutcome::Awaiter finishing{chosen};
    const std::optional<std::any> path = co_await finishing;
    // Deleted later, since this code may be resumed from within the dialog's own signal.
    if (dialog)
        dialog->deleteLater();
    if (!path)
        co_return std::nullopt;
    co_return std::any_cast<QString>(*path);
}

// QSaveFile replaces the target only at commit, so a failed write leaves an earlier file
// unchanged.
bool writeReportFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

} // namespace pelvora
