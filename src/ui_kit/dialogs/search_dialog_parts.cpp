#include "ui_kit/dialogs/search_dialog_parts.h"

#include "ui_kit/style/app_style.h"

#include <QHBoxLayout>

namespace pelvora {

namespace {

QPushButton* textButton(const QString& text, const QString& key) {
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    setButtonKind(button, ButtonKind::text);
    return button;
}

} // namespace

SearchDialogParts::SearchDialogParts()
    : content(new QWidget),
      search(textButton(QStringLiteral("جست‌وجو"), QStringLiteral("searchButton"))),
      cancel(textButton(QStringLiteral("انصراف"), QStringLiteral("cancelButton"))),
      clear(textButton(QStringLiteral("پاک‌کردن"), QStringLiteral("clearButton"))) {}

AppDialogSetup SearchDialogParts::setup(const QString& title) const {
    AppDialogSetup s;
    s.title = title;
    s.content = content;
    s.primaryAction = search;
    s.secondaryAction = cancel;
    s.leadingAction = clear;
    s.scrollable = true;
    s.minWidth = 304;
    s.maxWidth = 792;
    return s;
}

QWidget* searchFieldPair(QWidget* first, QWidget* second, QWidget* parent) {
    auto* cell = new QWidget(parent);
    auto* row = new QHBoxLayout(cell);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(first, 1);
    row->addWidget(second, 1);
    return cell;
}

} // namespace pelvora
