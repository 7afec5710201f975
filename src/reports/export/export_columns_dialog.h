#pragma once

#include "reports/export/list_export_modes.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QPushButton;

namespace pelvora {

// The column chooser of a list export: one checkbox per available column, in the list's order; the ticked
// titles are always kept in that order.
// "پیش‌نمایش" (print) or "ذخیره" (Excel) closes with them and is enabled while one is ticked;
// "انصراف" closes with nothing.
//
//   auto asking = showDialog<ExportColumnsDialog>(screen, [=] { return new ExportColumnsDialog(type, title,
//                                                                     available, chosen); });
//   std::optional<QStringList> columns = co_await std::move(asking);
class ExportColumnsDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = QStringList;
    ExportColumnsDialog(ExportType exportType, const QString& title, QStringList availableColumns,
                        const QStringList& chosenColumns, QWidget* parent = nullptr);

    static QString dialogTitle(ExportType exportType, const QString& title);
    const QStringList& ticked() const { return ticked_; }
    QCheckBox* box(const QString& column) const;
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    QWidget* buildChooser(ExportType exportType);
    void setTicked(const QString& column, bool on);

    QStringList available_;
    QStringList ticked_;
    QList<QCheckBox*> boxes_;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace pelvora
