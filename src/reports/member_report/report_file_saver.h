#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace pelvora {

// The save-file dialog of the reports, behind an interface so that tests can answer for the user.
class ReportFileSaver {
public:
    virtual ~ReportFileSaver() = default;
    // The path the user chose for a file of the suggested name, none when cancelled.
    virtual QCoro::Task<std::optional<QString>> chooseSavePath(QWidget* parent, QString suggestedName) = 0;
};

// The platform's save dialog, opened without blocking the event loop.
class DialogReportFileSaver : public ReportFileSaver {
public:
    QCoro::Task<std::optional<QString>> chooseSavePath(QWidget* parent, QString suggestedName) override;
};

// Writes the bytes at the path through QSaveFile; false when that fails.
bool writeReportFile(const QString& path, const QByteArray& bytes);

} // namespace pelvora
