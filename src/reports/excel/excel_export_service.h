#pragma once

#include "api/settings/settings_use_cases.h"
#include "reports/excel/excel_workbook.h"
#include "ui_kit/dialogs/save_file.h"

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The platform's part of an Excel export, replaceable in tests: the save dialog "Save As" with the one
// extension "xlsx", the write, and:
struct ExcelPlatform : SaveFilePlatform {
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

    // Builds the workbook (off the UI thread) behind the progress dialog "در حال ایجاد فایل اکسل…", asks
    // where to save it (".xlsx" added when missing) and writes it there, with the messages: success, the
    // file open in another program, or any other failure (reported to the crash reporter). Nothing when the
    // dialog was cancelled or the context closed meanwhile.
    QCoro::Task<void> exportToExcel(QWidget* context, ExcelExportInput input);

private:
    std::function<Currency()> currency_;
    ExcelPlatform platform_;
};

inline const QString excelSavedText = QStringLiteral("فایل اکسل با موفقیت ذخیره شد.");
inline const QString excelFileOpenText =
    QStringLiteral("فایل مورد نظر باز است و امکان ذخیره روی آن وجود ندارد.");
inline const QString excelFailedText = fileNotSavedText;
inline const QString excelProgressText = QStringLiteral("در حال ایجاد فایل اکسل…");

} // namespace pelvora
