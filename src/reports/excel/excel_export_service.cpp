#include "reports/excel/excel_export_service.h"

#include "core/base/crash_reporter.h"
#include "ui_kit/dialogs/file_dialogs.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/feedback/progress_dialog.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/route.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

namespace pelvora {

namespace {

QCoro::Task<std::optional<QString>> systemSaveDialog(QWidget* context, QString suggestedName) {
    return askSaveFilePath(
        context, std::move(suggestedName),
        {QStringLiteral("ذخیره فایل اکسل"), QStringLiteral("فایل اکسل"), QStringLiteral("xlsx")});
}

void systemWriteFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw ExcelWriteError("the file cannot be written: " + file.errorString().toStdString(), errno);
}

// The workbook's bytes: written to a private temporary folder (the writer writes files only), read back.
QByteArray workbookBytes(ExcelExportInput input, Currency currency, QDateTime now) {
    QTemporaryDir folder;
    if (!folder.isValid())
        throw ExcelWriteError("no temporary folder for the workbook", errno);
    const QString path = folder.filePath(QStringLiteral("workbook.xlsx"));
    writeExcelWorkbook(path, input, currency, now);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ExcelWriteError("the workbook cannot be read back", errno);
    return file.readAll();
}

} // namespace

ExcelPlatform ExcelPlatform::system() {
    return {systemSaveDialog, systemWriteFile, [](const ExcelWriteError&) { return false; }};
}

ExcelExportService::ExcelExportService(std::function<Currency()> currency, ExcelPlatform platform)
    : currency_(std::move(currency)), platform_(std::move(platform)) {}

ExcelExportService::ExcelExportService(std::shared_ptr<GetCurrencyUseCase> currency)
    : ExcelExportService([currency] { return (*currency)(); }) {}

QCoro::Task<std::optional<QString>> ExcelExportService::buildExcelWorkbook(QWidget* context,
                                                                           ExcelExportInput input) {
    QPointer<QWidget> screen(context);
    const QString name = excelFileName(input.fileSlug, jalaliToday());
    auto building =
        QtConcurrent::run(workbookBytes, std::move(input), currency_(), QDateTime::currentDateTimeUtc());
    const QByteArray bytes = co_await building;
    if (!screen)
        co_return std::nullopt;
    auto choosing = platform_.chooseSavePath(screen, name);
    std::optional<QString> path = co_await std::move(choosing);
    if (!path || path->isEmpty())
        co_return std::nullopt;
    if (!path->endsWith(QStringLiteral(".xlsx")))
        *path += QStringLiteral(".xlsx");
    platform_.writeFile(*path, bytes);
    co_return path;
}

QCoro::Task<void> ExcelExportService::exportToExcel(QWidget* context, ExcelExportInput input) {
    QPointer<QWidget> screen(context);
    QPointer<Route> progress = showProgressDialog(context, excelProgressText);
    std::optional<QString> saved;
    std::optional<QString> failure;
    try {
        auto building = buildExcelWorkbook(context, std::move(input));
        saved = co_await std::move(building);
    } catch (const ExcelWriteError& e) {
        if (platform_.isSharingViolation(e)) {
            failure = excelFileOpenText;
        } else {
            reportToCrashReporter(ReportedError::fromException(e), QStringLiteral("exportToExcel"));
            failure = excelFailedText;
        }
    } catch (...) {
        reportToCrashReporter(ReportedError::fromCurrentException(), QStringLiteral("exportToExcel"));
        failure = excelFailedText;
    }
    if (progress)
        if (Navigator* navigator = Navigator::of(progress))
            navigator->close(progress);
    if (!screen)
        co_return;
    if (failure)
        showErrorSnackBar(screen, *failure);
    else if (saved)
        showSuccessSnackBar(screen, excelSavedText);
}

} // namespace pelvora
