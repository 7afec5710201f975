#include "ui_kit/style/app_style.h"

#include "ui_kit/style/theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include <map>

// Q_INIT_RESOURCE declares its function in the enclosing namespace: it must stand at global scope.
static void initKitResources() {
    Q_INIT_RESOURCE(resources);
}

namespace pelvora {

namespace {

struct LoadedFonts {
    std::map<IconStyle, QString> iconFamilies;
};

QString addFont(const QString& path) {
    const int id = QFontDatabase::addApplicationFont(path);
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    return families.isEmpty() ? QString() : families.first();
}

const LoadedFonts& loadedFonts() {
    static const LoadedFonts fonts = [] {
        initKitResources();
        LoadedFonts loaded;
        for (const char* name : {":/fonts/Vazirmatn-FD-Regular.ttf", ":/fonts/Vazirmatn-FD-Medium.ttf",
                                 ":/fonts/Vazirmatn-FD-Bold.ttf"})
            addFont(QString::fromLatin1(name));
        loaded.iconFamilies[IconStyle::regular] =
            addFont(QStringLiteral(":/fonts/MaterialIcons-Regular.ttf"));
        loaded.iconFamilies[IconStyle::round] =
            addFont(QStringLiteral(":/fonts/MaterialIconsRound-Regular.woff2"));
        loaded.iconFamilies[IconStyle::outlined] =
            addFont(QStringLiteral(":/fonts/MaterialIconsOutlined-Regular.woff2"));
        loaded.iconFamilies[IconStyle::sharp] =
            addFont(QStringLiteral(":/fonts/MaterialIconsSharp-Regular.woff2"));
        return loaded;
    }();
    return fonts;
}

QString rgba(QRgb argb) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(qRed(argb))
        .arg(qGreen(argb))
        .arg(qBlue(argb))
        .arg(qAlpha(argb));
}

} // namespace

void loadKitFonts() {
    (void)loadedFonts();
}

QString iconFontFamily(IconStyle style) {
    return loadedFonts().iconFamilies.at(style);
}

void setButtonKind(QAbstractButton* button, ButtonKind kind) {
    static const char* names[] = {"raised", "text", "back"};
    button->setProperty("kind", QString::fromLatin1(names[static_cast<int>(kind)]));
    button->setCursor(Qt::PointingHandCursor);
    button->style()->unpolish(button);
    button->style()->polish(button);
}

QPalette appPalette() {
    using namespace theme;
    QPalette p;
    p.setColor(QPalette::Window, color(colors::windowBackground));
    p.setColor(QPalette::WindowText, color(colors::text));
    p.setColor(QPalette::Base, color(colors::white));
    p.setColor(QPalette::AlternateBase, color(0xFFF5F5F5));
    p.setColor(QPalette::Text, color(colors::text));
    p.setColor(QPalette::Button, color(colors::white));
    p.setColor(QPalette::ButtonText, color(colors::text));
    p.setColor(QPalette::Highlight, color(colors::primary));
    p.setColor(QPalette::HighlightedText, color(colors::white));
    p.setColor(QPalette::Link, color(colors::primary));
    p.setColor(QPalette::ToolTipBase, color(0xE6616161));
    p.setColor(QPalette::ToolTipText, color(colors::white));
    p.setColor(QPalette::PlaceholderText, color(colors::disabled));
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, color(colors::disabled));
    return p;
}

QString appStyleSheet() {
    using namespace theme;
    const int w = metrics::scrollBarWidth;
    QString sheet;
    sheet += QStringLiteral("QScrollBar:vertical{width:%1px;background:transparent;margin:0;}"
                            "QScrollBar:horizontal{height:%1px;background:transparent;margin:0;}")
                 .arg(w);
    sheet +=
        QStringLiteral("QScrollBar::handle{background:%1;border-radius:%2px;min-height:24px;min-width:24px;}"
                       "QScrollBar::handle:hover{background:%3;}QScrollBar::handle:pressed{background:%4;}")
            .arg(rgba(colors::scrollThumb))
            .arg(w / 2)
            .arg(rgba(colors::scrollThumbHover), rgba(colors::scrollThumbPressed));
    sheet += QStringLiteral("QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;border:none;}"
                            "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}");
    sheet +=
        QStringLiteral("QPushButton[kind=\"raised\"]{background:%1;color:white;border:none;border-radius:4px;"
                       "padding:0 16px;min-height:%2px;}"
                       "QPushButton[kind=\"raised\"]:hover{background:%3;}"
                       "QPushButton[kind=\"raised\"]:pressed{background:%4;}"
                       "QPushButton[kind=\"raised\"]:disabled{background:%5;color:%6;}")
            .arg(rgba(colors::primary))
            .arg(metrics::buttonHeight)
            .arg(rgba(colors::primary400), rgba(colors::primary600), rgba(colors::divider),
                 rgba(colors::disabled));
    sheet +=
        QStringLiteral("QPushButton[kind=\"back\"]{background:%1;color:white;border:none;border-radius:4px;"
                       "padding:0 16px;min-height:%2px;}")
            .arg(rgba(colors::backButton))
            .arg(metrics::buttonHeight);
    sheet += QStringLiteral("QPushButton[kind=\"text\"]{background:transparent;color:%1;border:none;"
                            "border-radius:4px;padding:0 8px;min-height:%2px;}"
                            "QPushButton[kind=\"text\"]:hover{background:%3;}"
                            "QPushButton[kind=\"text\"]:pressed{background:%4;}"
                            "QPushButton[kind=\"text\"]:disabled{color:%5;}")
                 .arg(rgba(colors::primary))
                 .arg(metrics::textButtonHeight)
                 .arg(rgba(0x0A0277BD), rgba(0x1F0277BD), rgba(colors::disabled));
    return sheet;
}

void applyAppStyle(QApplication& app) {
    loadKitFonts();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(appPalette());
    QApplication::setLayoutDirection(Qt::RightToLeft);
    QApplication::setFont(theme::text::body.font());
    app.setStyleSheet(appStyleSheet());
}

} // namespace pelvora
