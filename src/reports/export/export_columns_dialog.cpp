/*
 * Shows a checkbox for each offered column and keeps the set of ticked titles in step with them.
 * Titles and boxes sit in two parallel lists matched by index, so both must stay in the same
 * order. The constructor narrows the earlier choice to the offered titles, builds the widgets,
 * then sets the marks and connects the signals. After that each toggle recomputes the ticked
 * titles, which decide whether confirm is enabled and are what it returns.
 */
#include "reports/export/export_columns_dialog.h"

#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {

constexpr int chooserWidth = 384;

} // namespace

// Being static, it can run in the initializer of the base class, before the dialog's own fields
// exist.
QString ExportColumnsDialog::dialogTitle(ExportType exportType, const QString& title) {
    return (exportType == ExportType::excel ? QStringLiteral("ستون‌های اکسل")
                                            : QStringLiteral("ستون‌های چاپ")) +
           u' ' + title;
}

// `available_` is declared before `ticked_`, so it already holds the moved list when
// `sortChosenColumns` reads it. Swapping the two fields would read a list that is not yet
// constructed.
ExportColumnsDialog::ExportColumnsDialog(ExportType exportType, const QString& title,
                                         QStringList availableColumns, const QStringList& chosenColumns,
                                         QWidget* parent)
    : AppDialog(DialogType::none, dialogTitle(exportType, title), parent),
      available_(std::move(availableColumns)), ticked_(sortChosenColumns(chosenColumns, available_)) {
    setObjectName(QStringLiteral("exportColumnsDialog"));
    // This call fills `boxes_`, `confirm_` and `cancel_`, so it must come before `setActions` and
    // the connections below.
    setContent(buildChooser(exportType));
    setActions(confirm_, cancel_);
    // The content has a fixed width, so the upper limit adds the insets of both sides: with a left
    // inset of 24 it would be 384 + 48 = 432. The lower limit is capped by it to keep the range
    // valid.
    const int maxWidth = chooserWidth + 2 * theme::metrics::dialogViewInsets.left();
    setWidthRange(std::min(theme::metrics::dialogMinWidth, maxWidth), maxWidth);
    for (int i = 0; i < available_.size(); ++i) {
        QCheckBox* box = boxes_[i];
        // The mark is set before `toggled` is connected, so the opening state does not pass
        // through `setTicked`.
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

// A box per available column, and the buttons.
QWidget* ExportColumnsDialog::buildChooser(ExportType exportType) {
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("exportColumns"));
    content->setFixedWidth(chooserWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(0);
    for (int i = 0; i < available_.size(); ++i) {
        auto* box = new QCheckBox(available_[i], content);
        box->setObjectName(QStringLiteral("column%1").arg(i));
        box->setMinimumHeight(40);
        column->addWidget(box);
        boxes_.append(box);
    }
    confirm_ = new QPushButton(exportType == ExportType::excel ? QStringLiteral("ذخیره")
                                                               : QStringLiteral("پیش‌نمایش"));
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    setButtonKind(confirm_, ButtonKind::text);
    cancel_ = new QPushButton(kit_texts::cancel);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    setButtonKind(cancel_, ButtonKind::text);
    return content;
}

QCheckBox* ExportColumnsDialog::box(const QString& column) const {
    // An unknown title gives index -1 and so a null pointer, which the caller must check.
    const qsizetype at = available_.indexOf(column);
    return at < 0 ? nullptr : boxes_[at];
}

void ExportColumnsDialog::setTicked(const QString& column, bool on) {
    QStringList chosen = ticked_;
    // Removing before appending keeps a title from being listed twice. With A, B, C offered and A,
    // C ticked, ticking B gives A, C, B, which the sort turns into A, B, C.
    chosen.removeAll(column);
    if (on)
        chosen.append(column);
    ticked_ = sortChosenColumns(chosen, available_);
    confirm_->setEnabled(!ticked_.isEmpty());
}

} // namespace pelvora
