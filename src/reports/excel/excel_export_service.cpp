/*
 * Turns a list export into a saved .xlsx file. exportToExcel shows a progress dialog, fills a
 * SaveFileJob with callbacks and hands it to saveFileAs. The bytes are built on a thread-pool
 * thread, by way of a temporary file, and read back into memory. Currency and time are read once,
 * before the work starts, so the whole workbook agrees on them.
 */
#include "reports/excel/excel_export_service.h"

#include "ui_kit/feedback/progress_dialog.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/route.h"

#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QtConcurrent>

#include <exception>

#include <qcoro/qcorofuture.h>

namespace pelvora {

namespace {

// The workbook's bytes: written to a private temporary folder (the writer writes files only), read back.
QByteArray workbookBytes(const ExcelExportInput& input, Currency currency, const QDateTime& now) {
    // The folder and its workbook are deleted when this function returns or throws. The QFile
    // below is declared later, so it closes first.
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

// The parameters are taken by value, because references could dangle once the coroutine suspends.
QCoro::Task<QByteArray> builtWorkbookBytes(ExcelExportInput input, Currency currency, QDateTime now) {
    auto building = QtConcurrent::run(workbookBytes, std::move(input), currency, now);
    QByteArray bytes = co_await building;
    co_return bytes;
}

// A write failure that has a message of its own: the file open in another program.
std::optional<QString>
excelFailureMessage(const std::function<bool(const ExcelWriteError&)>& isSharingViolation,
                    const std::exception_ptr& failure) {
    // Rethrowing is how the type inside an exception_ptr is found. Anything but a sharing
    // violation ends as nullopt.
    try {
        std::rethrow_exception(failure);
    } catch (const ExcelWriteError& e) {
        if (isSharingViolation(e))
            return excelFileOpenText;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

ExcelPlatform ExcelPlatform::system() {
    return {SaveFilePlatform::system(
                {QStringLiteral("ذخیره فایل اکسل"), QStringLiteral("فایل اکسل"), QStringLiteral("xlsx")}),
            [](const ExcelWriteError&) { return false; }};
}

ExcelExportService::ExcelExportService(std::function<Currency()> currency, ExcelPlatform platform)
    : currency_(std::move(currency)), platform_(std::move(platform)) {}

ExcelExportService::ExcelExportService(std::shared_ptr<GetCurrencyUseCase> currency)
    : ExcelExportService([currency = std::move(currency)] { return (*currency)(); }) {}

QCoro::Task<void> ExcelExportService::exportToExcel(QWidget* context, ExcelExportInput input) {
    QPointer<Route> progress = showProgressDialog(context, excelProgressText);
    SaveFileJob job;
    job.suggestedName = excelFileName(input.fileSlug, jalaliToday());
    job.suffix = QStringLiteral("xlsx");
    job.order = SaveFileJob::Order::makeThenAsk;
    // Calling this moves the input out of the lambda, so a second call would find it emptied.
    job.bytes = [input = std::move(input), currency = currency_(),
                 now = QDateTime::currentDateTimeUtc()]() mutable {
        return builtWorkbookBytes(std::move(input), currency, now); // made once
    };
    job.savedText = excelSavedText;
    job.where = QStringLiteral("exportToExcel");
    // Copies the predicate instead of capturing this, so the callback does not depend on the
    // service being alive.
    job.ownMessage = [isSharingViolation = platform_.isSharingViolation](const std::exception_ptr& failure) {
        return excelFailureMessage(isSharingViolation, failure);
    };
    // The QPointer turns null if the route is destroyed first, and then there is nothing to close.
    job.ended = [progress] {
        if (progress)
            if (Navigator* navigator = Navigator::of(progress))
                navigator->close(progress);
    };
    auto saving = saveFileAs(context, platform_, std::move(job));
    co_await std::move(saving);
}

} // namespace pelvora
