/*
 * Turns theme colours and a few sizes into Qt style sheet text and puts it on the widget handed
 * in. Apart from the digits font, which goes through the widget's QFont, a look is applied with
 * setStyleSheet, which replaces the sheet already there: two looks given to one widget do not add
 * up, the last one stays. Colours reach the text through css().
 */
#include "ui_kit/style/widget_looks.h"

#include "ui_kit/style/theme.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QScrollArea>
#include <QString>
#include <QWidget>

namespace pelvora::theme {

namespace {

// The alpha is written as 0 to 255 like the other channels: 0x80FF0000 becomes rgba(255,0,0,128).
QString css(QRgb colour) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(qRed(colour))
        .arg(qGreen(colour))
        .arg(qBlue(colour))
        .arg(qAlpha(colour));
}

// The widget's own rule: by a property only it carries (not its object name, which its users may change), so
// that its children keep their looks.
QString scoped(QWidget* widget, const QString& body) {
    // Set before the caller applies the sheet, since Qt matches a property selector when it styles
    // the widget and does not restyle on a later property change.
    widget->setProperty("themedBox", true);
    return QStringLiteral("[themedBox=\"true\"]{%1}").arg(body);
}

} // namespace

void setTextColour(QWidget* widget, QRgb colour) {
    widget->setStyleSheet(QStringLiteral("color:%1;").arg(css(colour)));
}

void setBoxLook(QWidget* widget, const BoxLook& look) {
    QString body = QStringLiteral("background:%1;").arg(css(look.background));
    // Only the value 0 means no border; a colour with alpha 0 but other bits set still takes up
    // 1px.
    if (look.border)
        body += QStringLiteral("border:1px solid %1;").arg(css(look.border));
    if (look.radius > 0) {
        if (look.bottomOnly)
            body += QStringLiteral("border-bottom-left-radius:%1px;border-bottom-right-radius:%1px;")
                        .arg(look.radius);
        else
            body += QStringLiteral("border-radius:%1px;").arg(look.radius);
    }
    // A plain QWidget subclass paints a style sheet background only with this attribute.
    widget->setAttribute(Qt::WA_StyledBackground);
    widget->setStyleSheet(scoped(widget, body));
}

void setFlatButtonLook(QAbstractButton* button, const FlatButtonLook& look) {
    QString body = QStringLiteral("color:%1;border:none;").arg(css(look.text));
    if (look.underline)
        body += QStringLiteral("text-decoration:underline;");
    if (look.radius > 0)
        body += QStringLiteral("border-radius:%1px;").arg(look.radius);
    if (look.padding > 0)
        body += QStringLiteral("padding:%1px;").arg(look.padding);
    if (look.hover)
        body += QStringLiteral("background:transparent;");
    // The states below need selectors, so the base declarations get a rule of their own too.
    QString sheet = QStringLiteral("QAbstractButton{%1}").arg(body);
    if (look.checkedText)
        sheet += QStringLiteral("QAbstractButton:checked{color:%1;}").arg(css(look.checkedText));
    if (look.hover)
        sheet += QStringLiteral("QAbstractButton:hover{background:%1;}").arg(css(look.hover));
    button->setStyleSheet(sheet);
}

void setOutlinedButtonLook(QAbstractButton* button, QRgb colour) {
    button->setStyleSheet(QStringLiteral("QAbstractButton{border:1px solid %1;border-radius:%2px;}")
                              .arg(css(colour))
                              .arg(metrics::dialogCornerRadius));
}

void setOutlinedFieldLook(QLineEdit* field) {
    // arg() fills the lowest-numbered marks left, so the chained calls must keep this order: two
    // colours for %1 and %2, the radius for %3, the focus colour for %4.
    field->setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:%3px;"
                                        "padding:4px 12px;}QLineEdit:focus{border:2px solid %4;}")
                             .arg(css(colors::white), css(colors::disabled))
                             .arg(metrics::dialogCornerRadius)
                             .arg(css(colors::primary)));
}

void setPillLabelLook(QWidget* label, QRgb background) {
    label->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:%3px;padding:0 8px;")
                             .arg(css(colors::white), css(background))
                             .arg(metrics::dialogCornerRadius));
}

void setChipLabelLook(QWidget* label, QRgb background) {
    label->setStyleSheet(QStringLiteral("color:%1;background:%2;border-radius:12px;padding:4px 10px;")
                             .arg(css(colors::white), css(background)));
}

void setBoxedFieldButtonLook(QAbstractButton* button, QRgb text) {
    button->setStyleSheet(QStringLiteral("QPushButton{text-align:right;padding:0 8px;color:%1;background:%2;"
                                         "border:1px solid %3;border-radius:2px;}"
                                         "QPushButton:disabled{background:transparent;}")
                              .arg(css(text), css(colors::white), css(colors::fieldOutline)));
}

void setLineLook(QWidget* line, QRgb colour) {
    line->setStyleSheet(QStringLiteral("background:%1;border:none;").arg(css(colour)));
}

void setPlainDigitsFont(QWidget* widget) {
    // Starting from the current font keeps its size and weight; a whole new font set later would
    // drop the family again.
    QFont font = widget->font();
    font.setFamily(plainDigitsFontFamily);
    widget->setFont(font);
}

void setClearScrollLook(QScrollArea* scroll) {
    QString sheet = QStringLiteral("QScrollArea");
    // The name is read now, so the content must be set and named before this call: with a content
    // named body the sheet starts QScrollArea,#body, otherwise it covers the scroll area alone.
    if (scroll->widget() && !scroll->widget()->objectName().isEmpty())
        sheet += QStringLiteral(",#") + scroll->widget()->objectName();
    scroll->setStyleSheet(sheet + QStringLiteral("{background:transparent;}"));
}

} // namespace pelvora::theme
