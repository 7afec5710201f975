/*
 * Supplies the licence count text and the licence entries; collectors sit in one process-wide list
 * and run again, in the order they were added, at each collect().
 */
#include "app/startup/toolkit_texts.h"

#include <QFile>

namespace pelvora {

namespace {

// The list is built on first use, so it exists whichever caller comes first.
QList<LicenceRegistry::Collector>& collectors() {
    static QList<LicenceRegistry::Collector> registered;
    return registered;
}

} // namespace

QString PersianToolkitTexts::licenceCount(int count) {
    return QChar(0x200F) + QString::number(count) + QStringLiteral(" لایسنس");
}

void LicenceRegistry::addCollector(Collector collector) {
    collectors().append(std::move(collector));
}

QList<LicenceEntry> LicenceRegistry::collect() {
    QList<LicenceEntry> entries;
    for (const Collector& collector : collectors())
        entries += collector();
    return entries;
}

void LicenceRegistry::reset() {
    collectors().clear();
}

LicenceEntry embeddedFontLicence() {
    QFile file(QStringLiteral(":/licences/Vazirmatn-OFL.txt"));
    // A resource that cannot be opened still gives an entry, with empty text.
    const QString text = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    return LicenceEntry{{QStringLiteral("Vazirmatn FD")}, text};
}

} // namespace pelvora
