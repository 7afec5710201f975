/*
 * Builds the question asked before an upload and reports the answer by the way it closes: the
 * upload button closes it with true, the cancel button closes the route with no result, which the
 * import screen takes as a refusal. The constructor sets the text, then the two buttons, then the
 * text's font.
 */
#include "import/screen/import_confirm_dialog.h"

#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QLabel>
#include <QPushButton>

namespace pelvora {

namespace {

QPushButton* importUploadButton() {
    auto* upload = new QPushButton(QStringLiteral("بارگذاری"));
    upload->setObjectName(QStringLiteral("uploadButton"));
    setButtonKind(upload, ButtonKind::text);
    theme::setTextColour(upload, theme::colors::error);
    QObject::connect(upload, &QPushButton::clicked, upload,
                     [upload] { closeWithResultOf<ImportConfirmDialog>(upload, true); });
    return upload;
}

QPushButton* importCancelButton() {
    auto* cancel = new QPushButton(kit_texts::cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    setButtonKind(cancel, ButtonKind::text);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { closeCurrentRoute(cancel); });
    return cancel;
}

} // namespace

// U+200E, the left-to-right mark, goes before the file name so that the right-to-left text around
// it does not pull a name's leading punctuation to the other side.
QString ImportConfirmDialog::textOf(const QString& fundName, const QString& accountTitle,
                                    const QString& fileName) {
    // Built line by line: a name holding "{account}" or "{file}" stays as it is.
    return QStringLiteral("نام صندوق: ") + fundName + QLatin1Char('\n') + QStringLiteral("حساب انتخابی: ") +
           accountTitle + QLatin1Char('\n') + QStringLiteral("فایل انتخابی: ") + QChar(0x200E) + fileName +
           QLatin1Char('\n') +
           QStringLiteral("در صورت تایید، امکان لغو عملیات وجود نخواهد داشت؛ آیا اطمینان دارید؟");
}

ImportConfirmDialog::ImportConfirmDialog(const QString& fundName, const QString& accountTitle,
                                         const QString& fileName, QWidget* parent)
    : AppDialog(DialogType::danger, QStringLiteral("بارگذاری فایل پشتیبان"), parent) {
    // AlignAbsolute keeps the text on the right; without it Qt swaps left and right in a
    // right-to-left layout.
    setContentAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    setContent(textOf(fundName, accountTitle, fileName));
    setActions(importUploadButton(), importCancelButton());
    QLabel* label = contentLabel();
    label->setObjectName(QStringLiteral("importConfirmText"));
    // Starts from the label's own font, so only the family changes.
    QFont font = label->font();
    font.setFamily(theme::plainDigitsFontFamily);
    label->setFont(font);
}

} // namespace pelvora
