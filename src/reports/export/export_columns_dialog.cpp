#include "reports/export/export_columns_dialog.h"

#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {

constexpr int chooserWidth = 384;

} // namespace

ExportColumnsDialog::Parts ExportColumnsDialog::makeParts(ExportType type, const QStringList& available) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("exportColumns"));
    content->setFixedWidth(chooserWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(0);
    for (int i = 0; i < available.size(); ++i) {
        auto* box = new QCheckBox(available[i], content);
        box->setObjectName(QStringLiteral("column%1").arg(i));
        box->setMinimumHeight(40);
        column->addWidget(box);
    }
    auto* confirm = new QPushButton(type == ExportType::excel ? QStringLiteral("ذخیره")
                                                              : QStringLiteral("پیش‌نمایش"));
    confirm->setObjectName(QStringLiteral("confirmButton"));
    setButtonKind(confirm, ButtonKind::text);
    auto* cancel = new QPushButton(QStringLiteral("انصراف"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    setButtonKind(cancel, ButtonKind::text);
    return {content, confirm, cancel};
}

namespace {

AppDialogSetup setupOf(QWidget* content, QPushButton* confirm, QPushButton* cancel, const QString& title) {
    AppDialogSetup setup;
    setup.type = DialogType::none;
    setup.title = title;
    setup.content = content;
    setup.primaryAction = confirm;
    setup.secondaryAction = cancel;
    setup.maxWidth = chooserWidth + 2 * theme::metrics::dialogViewInsets.left();
    setup.minWidth = std::min(setup.minWidth, setup.maxWidth);
    return setup;
}

} // namespace

QString ExportColumnsDialog::dialogTitle(ExportType exportType, const QString& title) {
    return (exportType == ExportType::excel ? QStringLiteral("ستون‌های اکسل")
                                            : QStringLiteral("ستون‌های چاپ")) +
           u' ' + title;
}

ExportColumnsDialog::ExportColumnsDialog(ExportType exportType, const QString& title,
                                         QStringList availableColumns, const QStringList& chosenColumns,
                                         QWidget* parent)
    : ExportColumnsDialog(dialogTitle(exportType, title), availableColumns, chosenColumns,
                          makeParts(exportType, availableColumns), parent) {}

ExportColumnsDialog::ExportColumnsDialog(const QString& title, QStringList availableColumns,
                                         const QStringList& chosenColumns, Parts parts, QWidget* parent)
    : AppDialog(setupOf(parts.content, parts.confirm, parts.cancel, title), parent),
      available_(std::move(availableColumns)), ticked_(sortChosenColumns(chosenColumns, available_)),
      confirm_(parts.confirm), cancel_(parts.cancel) {
    setObjectName(QStringLiteral("exportColumnsDialog"));
    for (int i = 0; i < available_.size(); ++i) {
        auto* box = parts.content->findChild<QCheckBox*>(QStringLiteral("column%1").arg(i));
        boxes_.append(box);
        box->setChecked(ticked_.contains(available_[i]));
        const QString column = available_[i];
        connect(box, &QCheckBox::toggled, this, [this, column](bool on) { setTicked(column, on); });
    }
    confirm_->setEnabled(!ticked_.isEmpty());
    connect(confirm_, &QPushButton::clicked, this, [this] {
        if (!ticked_.isEmpty())
            closeWithResult(this, ticked_);
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

QCheckBox* ExportColumnsDialog::box(const QString& column) const {
    const qsizetype at = available_.indexOf(column);
    return at < 0 ? nullptr : boxes_[at];
}

void ExportColumnsDialog::setTicked(const QString& column, bool on) {
    QStringList chosen = ticked_;
    chosen.removeAll(column);
    if (on)
        chosen.append(column);
    ticked_ = sortChosenColumns(chosen, available_);
    confirm_->setEnabled(!ticked_.isEmpty());
}

} // namespace pelvora
