#pragma once

#include <QRgb>
#include <QString>
#include <QWidget>

class QToolButton;

namespace pelvora {

// The look of an icon button on a primary title bar: no panel of its own (the platform's raised panel is a
// white square that hides the white icon), a round white tint while hovered, pressed or with its menu open,
// no menu arrow; `fill` (when not 0) fills its circle at rest. Round over its fixed height (else 40).
void setTitleBarButtonLook(QToolButton* button, QRgb fill = 0);

// The primary title bar of a screen (object name "pageTitleBar"): the leading widget (may be null: a back or
// drawer button), the title ("pageTitle") in white on the primary colour and the trailing widget (may be
// null: the screen's action buttons).
QWidget* makeScreenTitleBar(const QString& title, QWidget* leading, QWidget* parent,
                            QWidget* trailing = nullptr);

// The white back button of a title bar (object name "backButton"): the back action of the page holding it.
QWidget* makeTitleBarBackButton(QWidget* page);

// A page whose screen is not built yet: the title bar (with the back button unless `withBack` is false) over
// "این بخش هنوز در دسترس نیست." (object name "notAvailablePage").
QWidget* makeNotAvailablePage(const QString& title, bool withBack = true, QWidget* parent = nullptr);

// The sentence of makeNotAvailablePage alone, centred ("notAvailableText").
QWidget* makeNotAvailableText(QWidget* parent);

} // namespace pelvora
