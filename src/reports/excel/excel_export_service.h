#pragma once

#include "api/settings/settings_use_cases.h"
#include "reports/excel/excel_workbook.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The platform's part of an Excel export, replaceable in tests.
struct ExcelPlatform {
    // The save dialog "Save As" with the suggested name and the one extension "xlsx"; nothing when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString suggestedName)>
        chooseSavePath;
    // Writes the bytes to the path (created or replaced); throws ExcelWriteError with the OS code on failure.
    std::function<void(const QString& path, const QByteArray& bytes)> writeFile;
    // Whether a failure means the file is open in another program (a sharing violation, code 32). Never on
    // this platform's file systems, whose writes replace a file that another program holds open.
    std::function<bool(const ExcelWriteError& error)> isSharingViolation;
    static ExcelPlatform system();
};

// Writes list exports as .xlsx workbooks. One long-lived service.
//
//   auto exporting = excel->exportToExcel(screen, std::move(input));
//   co_await std::move(exporting); // reports to the user itself; never throws
class ExcelExportService {
public:
    ExcelExportService(std::function<Currency()> currency, ExcelPlatform platform = ExcelPlatform::system());
    // The registered service: the display currency read at each export.
    explicit ExcelExportService(std::shared_ptr<GetCurrencyUseCase> currency);

    // Builds the workbook (off the UI thread), asks where to save it and writes it there: the saved path
    // (".xlsx" added when missing), or nothing when the dialog was cancelled. Throws on failure.
    QCoro::Task<std::optional<QString>> buildExcelWorkbook(QWidget* context, ExcelExportInput input);
    // The same behind the progress dialog "در حال ایجاد فایل اکسل…", with the messages: success, the file
    // open in another program, or any other failure (reported to the crash reporter). Nothing when the
    // context closed meanwhile.
    QCoro::Task<void> exportToExcel(QWidget* context, ExcelExportInput input);

private:
    std::function<Currency()> currency_;
    ExcelPlatform platform_;
};

inline const QString excelSavedText = QStringLiteral("فایل اکسل با موفقیت ذخیره شد.");
inline const QString excelFileOpenText =
    QStringLiteral("فایل مورد نظر باز است و امکان ذخیره روی آن وجود ندارد.");
inline const QString excelFailedText = QStringLiteral("ذخیره فایل با خطا مواجه شد.");
inline const QString excelProgressText = QStringLiteral("در حال ایجاد فایل اکسل…");

} // namespace pelvora
