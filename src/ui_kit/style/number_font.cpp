/*
 * Loads the two embedded font files once per process and makes their families substitutes for
 * accountNumberFontFamily, so that a QFont asked for by that name resolves to them.
 */
#include "ui_kit/style/number_font.h"

#include "ui_kit/style/app_style.h"

#include <QFontDatabase>
#include <QStringList>

namespace pelvora {

namespace {

void registerNumberFont() {
    static const bool registered = [] {
        loadKitFonts(); // the resources are registered with the kit's fonts
        QStringList families;
        for (const char* path : {":/fonts/DejaVuSansMono.ttf", ":/fonts/DejaVuSansMono-Bold.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(path));
            // addApplicationFont returns -1 on failure. If both files fail, no substitute is set
            // and only the Monospace hint guides Qt's choice.
            if (id >= 0)
                families << QFontDatabase::applicationFontFamilies(id);
        }
        families.removeDuplicates();
        if (!families.isEmpty())
            QFont::insertSubstitutions(accountNumberFontFamily, families);
        return !families.isEmpty();
    }();
    Q_UNUSED(registered);
}

} // namespace

QFont accountNumberFont(int pixelSize, bool bold) {
    registerNumberFont();
    QFont font(accountNumberFontFamily);
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(std::max(1, pixelSize));
    font.setBold(bold);
    return font;
}

} // namespace pelvora
