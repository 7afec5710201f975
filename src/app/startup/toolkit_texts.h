#pragma once

#include "ui_kit/feedback/kit_texts.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace pelvora {

// The Persian texts of the window's standard controls.
struct PersianToolkitTexts {
    static QString backButtonTooltip() { return kit_texts::back; }
    static QString drawerButtonTooltip() { return QStringLiteral("فهرست"); }
    static QString licencesPageTitle() { return QStringLiteral("لایسنس‌ها"); }
    // U+200F, the count in ASCII digits, a blank and "لایسنس" (the same word for every count).
    static QString licenceCount(int count);
};

// One entry of the licences page: the packages it covers and the licence text.
struct LicenceEntry {
    QStringList packages;
    QString text;
};

// The program's licence registry: collectors registered at start-up, asked when the licences page opens.
class LicenceRegistry {
public:
    using Collector = std::function<QList<LicenceEntry>()>;
    static void addCollector(Collector collector);
    static QList<LicenceEntry> collect();
    static void reset(); // for tests
};

// The entry of the embedded text font: its notice and the full SIL Open Font License 1.1.
LicenceEntry embeddedFontLicence();

} // namespace pelvora
