/*
 * Shows the licence text of whichever bundled font or library is picked from a list of names. One
 * fixed list drives both the rows and the selection handler, so a row number in the widget is also
 * a position in that list. Each pick reads the text from the Qt resources again, as nothing is
 * cached here. The constructor wires the two widgets together and only then selects the first row.
 */
#include "features/account/licenses_screen.h"

#include "features/account/account_screen_frame.h"
#include "ui_kit/dialogs/form_bottom_bar.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QFile>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace pelvora {

const QList<LicenseEntry>& licenseEntries() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid and callers need no copy.
    static const QList<LicenseEntry> entries{
        {QStringLiteral("Vazirmatn"), QStringLiteral(":/licenses/vazirmatn.txt")},
        {QStringLiteral("DejaVu Sans Mono"), QStringLiteral(":/licenses/dejavu.txt")},
        {QStringLiteral("Material Icons"), QStringLiteral(":/licenses/material-icons-styles.txt")},
        {QStringLiteral("Material Design Icons DX"), QStringLiteral(":/licenses/material-icons.txt")},
        {QStringLiteral("Qt"), QStringLiteral(":/licenses/qt.txt")},
        {QStringLiteral("Qt translations"), QStringLiteral(":/licenses/qt-translations.txt")},
        {QStringLiteral("QCoro"), QStringLiteral(":/licenses/qcoro.txt")},
        {QStringLiteral("JSON for Modern C++"), QStringLiteral(":/licenses/nlohmann_json.txt")},
        {QStringLiteral("QtKeychain"), QStringLiteral(":/licenses/qtkeychain.txt")},
        {QStringLiteral("libxlsxwriter"), QStringLiteral(":/licenses/libxlsxwriter.txt")},
        {QStringLiteral("zlib"), QStringLiteral(":/licenses/zlib.txt")},
        {QStringLiteral("OpenSSL"), QStringLiteral(":/licenses/openssl.txt")},
        {QStringLiteral("SQLite"), QStringLiteral(":/licenses/sqlite.txt")},
        {QStringLiteral("Fontconfig"), QStringLiteral(":/licenses/fontconfig.txt")},
        {QStringLiteral("FreeType"), QStringLiteral(":/licenses/freetype.txt")},
    };
    return entries;
}

QString licenseText(const LicenseEntry& entry) {
    // Has to come before open(): a path whose resource is not registered yet cannot be opened, and
    // the result would be an empty text.
    loadKitFonts(); // registers the resources
    QFile file(entry.resource);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

LicensesScreen::LicensesScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("licensesScreen"));
    setLayoutDirection(Qt::RightToLeft);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new AccountScreenFrame(QStringLiteral("پلورا ۲"), this);
    outer->addWidget(frame);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    auto* names = new QListWidget(this);
    names->setObjectName(QStringLiteral("licenseNames"));
    names->setMaximumWidth(260);
    auto* text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("licenseText"));
    text->setReadOnly(true);
    text->setLayoutDirection(Qt::LeftToRight);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The licences are English: the Latin-digit face, and each name kept left to right inside the
    // right-to-left list ("C++" keeps its signs at the end).
    QFont latin = text->font();
    latin.setFamily(theme::plainDigitsFontFamily);
    text->setFont(latin);
    // U+2066 opens a left-to-right isolate and U+2069 closes it. An item's text is therefore two
    // characters longer than entry.name, so find an entry by its row, not by comparing texts.
    for (const LicenseEntry& entry : licenseEntries())
        names->addItem(QChar(0x2066) + entry.name + QChar(0x2069));
    names->setFont(latin);
    // With text as the context object the connection ends when that widget is destroyed. Row -1,
    // which means no current item, fails the range check and clears the text.
    connect(names, &QListWidget::currentRowChanged, text, [text](int row) {
        const QList<LicenseEntry>& entries = licenseEntries();
        text->setPlainText(row >= 0 && row < entries.size() ? licenseText(entries[row]) : QString());
    });
    // Comes after the rows are added and the handler is connected, because the resulting signal is
    // what fills the text for row 0.
    names->setCurrentRow(0);
    row->addWidget(names);
    row->addWidget(text, 1);
    frame->body()->addLayout(row, 1);
    frame->body()->addWidget(new FormBottomBar(nullptr, frame));
}

} // namespace pelvora
