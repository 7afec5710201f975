#pragma once

#include <QList>
#include <QString>
#include <QWidget>

namespace pelvora {

// One embedded font or library and the text of its licence (a Qt resource under ":/licenses").
struct LicenseEntry {
    QString name;
    QString resource;
};

// Every embedded font and library, in the order shown.
const QList<LicenseEntry>& licenseEntries();
// The licence text of an entry; empty when its resource is missing.
QString licenseText(const LicenseEntry& entry);

// The licences of the open-source fonts and libraries used, as a page titled "پلورا ۲", right to left:
// the names on one side, the chosen licence's text on the other.
class LicensesScreen : public QWidget {
    Q_OBJECT
public:
    explicit LicensesScreen(QWidget* parent = nullptr);
};

} // namespace pelvora
