/*
 * Checks the kit's display elements: role badges, remote pictures, bank icons, ribbons and texts
 * cut to two lines. Pictures come from a fake file client that answers without suspending, so a
 * loading element has reached its final state by the time its constructor returns, and its
 * counters show which calls were made. Ribbons are painted into images whose pixels are examined.
 * Elements built without a picture source are watched through the dependency container, to show
 * that they look nothing up.
 */
#include "api/funds/bank_repository.h"
#include "core/base/di_container.h"
#include "core/client/cached_file_client.h"
#include "core/net/api_exception.h"
#include "support/fakes/fake_bank_repository.h"
#include "support/harness/image_bytes.h"
#include "ui_kit/elements/badges.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/elements/elided_lines.h"
#include "ui_kit/elements/record_views.h"
#include "ui_kit/elements/ribbon.h"
#include "ui_kit/lists/row_leading.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QTest>

using namespace pelvora;

namespace {

// A missing file and a failed connection are kept apart, because they have opposite effects on a
// cached copy.
enum class Fetch { fresh, missing, offline };

// The kit's picture elements, each built without any picture source.
enum class SourcelessElement { bankIcon, remoteImage, rowBankLogo, rowPicture };

// Answers at once: the cached copy it holds, then the fetch outcome; counts the calls.
class FakeFileClient : public CachedFileClient {
public:
    std::optional<QByteArray> cached;
    Fetch fetch = Fetch::fresh;
    // Differs in colour from the cached copies used below, so the bytes tell which of the two was
    // delivered.
    QByteArray fresh = test::solidImageBytes(0xFF00FF00);
    int reads = 0;
    int fetches = 0;

    QCoro::Task<std::optional<QByteArray>> readCachedFileBytes(QString) override {
        ++reads;
        std::optional<QByteArray> copy = cached; // co_return of a member would empty it
        co_return copy;
    }
    // Offline is reported by an exception and a missing file by an empty result; the picture code
    // has to handle both.
    QCoro::Task<std::optional<QByteArray>> fetchCachedFileBytes(QString) override {
        ++fetches;
        // Thrown inside the coroutine, so it surfaces where the caller awaits the result, not at
        // the call.
        if (fetch == Fetch::offline)
            throw ConnectionException(QStringLiteral("اتصال برقرار نشد."));
        if (fetch == Fetch::missing)
            co_return std::nullopt;
        std::optional<QByteArray> copy = fresh;
        co_return copy;
    }
};

// Builds permissions from pairs of section and level. The sections are named by member pointers,
// so a row lists just those it cares about and the others keep their defaults.
FundPermissions levels(std::initializer_list<std::pair<AccessLevel FundPermissions::*, AccessLevel>> list) {
    FundPermissions p;
    for (const auto& [member, level] : list)
        p.*member = level;
    // The false means that the full permission over everything is not given, so the title has to
    // follow from the single levels.
    return makeFundPermissions(false, p);
}

} // namespace

using Layer = CachedRemoteImage::Layer;
// Needed for the type to be stored in a data column and fetched again; it must stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Fetch)
Q_DECLARE_METATYPE(SourcelessElement)

class DisplayElementsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        // Layers then change without a fade, so the shown layer can be checked right after
        // construction.
        theme::motion::setAnimationScale(0);
    }
    void roleTitles_data();
    void roleTitles();
    void remoteImageOutcomes_data();
    void remoteImageOutcomes();
    void remoteImageWithoutAddress();
    void sharedCacheSignalsReady();
    void bankIcon_data();
    void bankIcon();
    void noSourcesShowTheFallback_data();
    void noSourcesShowTheFallback();
    void ribbonCorner_data();
    void ribbonCorner();
    void twoLineElision_data();
    void twoLineElision();
    void recordViewsCutLongTexts();
};

void DisplayElementsTest::roleTitles_data() {
    QTest::addColumn<FundPermissions>("permissions");
    QTest::addColumn<std::optional<QString>>("title");
    using P = FundPermissions;
    QTest::newRow("all") << makeFundPermissions(true) << std::optional<QString>(QStringLiteral("مدیر کل"));
    // The general permission wins over a section that is limited to reading.
    QTest::newRow("all over read sections")
        << makeFundPermissions(true, levels({{&P::deposits, AccessLevel::read}}))
        << std::optional<QString>(QStringLiteral("مدیر کل"));
    // One section with write access is enough for the manager's title, even beside one that is
    // read only.
    QTest::newRow("d read, l readWrite")
        << levels({{&P::deposits, AccessLevel::read}, {&P::loans, AccessLevel::readWrite}})
        << std::optional<QString>(QStringLiteral("مدیر"));
    // Read access alone gives the observer's title.
    QTest::newRow("n read") << levels({{&P::notifications, AccessLevel::read}})
                            << std::optional<QString>(QStringLiteral("ناظر"));
    QTest::newRow("f readWrite") << levels({{&P::fundAccounts, AccessLevel::readWrite}})
                                 << std::optional<QString>(QStringLiteral("مدیر"));
    // No access anywhere gives no title at all, which the badge test below depends on.
    QTest::newRow("none") << makeFundPermissions(false) << std::optional<QString>();
}

void DisplayElementsTest::roleTitles() {
    QFETCH(FundPermissions, permissions);
    QFETCH(std::optional<QString>, title);
    QCOMPARE(roleTitle(permissions), title);
    QWidget* picture = new QLabel;
    QWidget* badge = makeRoleBadge(title, picture);
    // With no title the very same widget comes back; otherwise a new one stands for it.
    QCOMPARE(badge == picture, !title.has_value()); // no title: no ribbon
    // Deletes through the badge and not the picture: without a title the two are one widget, and
    // deleting both would free it twice.
    delete badge;
}

// Crosses having a cached copy or not with the three fetch outcomes, giving six rows.
void DisplayElementsTest::remoteImageOutcomes_data() {
    QTest::addColumn<bool>("cached");
    QTest::addColumn<Fetch>("fetch");
    QTest::addColumn<Layer>("shown");
    QTest::addColumn<QString>("heard"); // what the listener got: "fresh", "cached" or "none"
    QTest::newRow("no copy, fresh") << false << Fetch::fresh << Layer::fresh << "fresh";
    QTest::newRow("no copy, 404") << false << Fetch::missing << Layer::placeholder << "none";
    QTest::newRow("no copy, offline") << false << Fetch::offline << Layer::placeholder << "none";
    QTest::newRow("copy, fresh") << true << Fetch::fresh << Layer::fresh << "fresh";
    // A definite "no such file" outranks the copy: the old picture goes and the listener hears
    // that there is none.
    QTest::newRow("copy, 404") << true << Fetch::missing << Layer::placeholder << "none";
    // A failed connection says nothing about the file, so the copy stays on show and is what the
    // listener gets.
    QTest::newRow("copy, offline") << true << Fetch::offline << Layer::cached << "cached";
}

void DisplayElementsTest::remoteImageOutcomes() {
    QFETCH(bool, cached);
    QFETCH(Fetch, fetch);
    QFETCH(Layer, shown);
    QFETCH(QString, heard);
    auto client = std::make_shared<FakeFileClient>();
    // Red, against the green of the fresh file.
    const QByteArray copy = test::solidImageBytes(0xFFFF0000);
    if (cached)
        client->cached = copy;
    client->fetch = fetch;
    // Counts the calls as well as keeping the last value: a listener told first of the copy and
    // then of the fresh file would be called twice.
    int calls = 0;
    std::optional<QByteArray> got;
    CachedRemoteImage image(
        QStringLiteral("https://files.example/avatars/7.jpg"), std::nullopt,
        [&](std::optional<QByteArray> bytes) {
            ++calls;
            got = std::move(bytes);
        },
        {}, client);
    // No event loop is run before this check, because the fake's coroutines finish within the
    // constructor.
    QCOMPARE(image.shownLayer(), shown);
    // The listener is told once, when the outcome is settled, also for "none".
    QCOMPARE(calls, 1);
    const std::optional<QByteArray> expected = heard == "fresh"    ? std::optional<QByteArray>(client->fresh)
                                               : heard == "cached" ? std::optional<QByteArray>(copy)
                                                                   : std::nullopt;
    QCOMPARE(got, expected);
    // A new address is not followed; dropping the address shows given bytes at once.
    image.setSource(QStringLiteral("https://files.example/avatars/8.jpg"));
    // Still the one fetch made by the constructor.
    QCOMPARE(client->fetches, 1);
    // Without an address the given bytes are shown, although a picture had been loaded before.
    image.setSource(std::nullopt, copy);
    QCOMPARE(image.shownLayer(), Layer::given);
}

void DisplayElementsTest::remoteImageWithoutAddress() {
    auto client = std::make_shared<FakeFileClient>();
    CachedRemoteImage given(std::nullopt, test::solidImageBytes(0xFF0000FF), {}, {}, client);
    QCOMPARE(given.shownLayer(), Layer::given);
    CachedRemoteImage nothing(std::nullopt, std::nullopt, {}, {}, client);
    QCOMPARE(nothing.shownLayer(), Layer::placeholder);
    // Neither picture had an address, so the client must not have been asked even for a cached
    // copy.
    QCOMPARE(client->reads + client->fetches, 0);
    // From no address to one: the address is loaded.
    nothing.setSource(QStringLiteral("https://files.example/avatars/9.jpg"));
    // Unlike a change from one address to another, going from none to one does start a load.
    QCOMPARE(client->fetches, 1);
    QCOMPARE(nothing.shownLayer(), Layer::fresh);
}

void DisplayElementsTest::sharedCacheSignalsReady() {
    auto client = std::make_shared<FakeFileClient>();
    client->cached = test::solidImageBytes(0xFFFF0000);
    RemoteImageCache cache(client);
    QStringList ready;
    // Connected before the first request, since with this client both signals are sent during that
    // very call.
    connect(&cache, &RemoteImageCache::ready, this, [&](const QString& url) { ready.append(url); });
    const QString url = QStringLiteral("https://files.example/funds/3.png");
    // The result is ignored; the call matters because it starts the load.
    cache.bytes(url);
    QCOMPARE(ready, (QStringList{url, url})); // the cached copy, then the fresh file
    // The second request is answered from memory with the fresh file, which has replaced the
    // cached copy.
    QCOMPARE(cache.bytes(url), std::optional<QByteArray>(client->fresh));
    QCOMPARE(client->fetches, 1); // loaded once
}

// The request counts tell apart two cases that look the same: an unknown bank and a logo that is
// gone both show no logo, but just the second asked for a file.
void DisplayElementsTest::bankIcon_data() {
    QTest::addColumn<std::optional<qint64>>("bankID");
    QTest::addColumn<Fetch>("fetch");
    QTest::addColumn<AccountBankIcon::Shown>("shown");
    QTest::addColumn<int>("requests");
    QTest::newRow("no bank") << std::optional<qint64>() << Fetch::fresh << AccountBankIcon::Shown::noBank
                             << 0;
    // Bank 4 is not in the list, which holds bank 1 alone, so there is no address to fetch.
    QTest::newRow("unknown bank") << std::optional<qint64>(4) << Fetch::fresh
                                  << AccountBankIcon::Shown::noLogo << 0;
    QTest::newRow("logo") << std::optional<qint64>(1) << Fetch::fresh << AccountBankIcon::Shown::logo << 1;
    QTest::newRow("logo gone") << std::optional<qint64>(1) << Fetch::missing << AccountBankIcon::Shown::noLogo
                               << 1;
}

void DisplayElementsTest::bankIcon() {
    QFETCH(std::optional<qint64>, bankID);
    QFETCH(Fetch, fetch);
    QFETCH(AccountBankIcon::Shown, shown);
    QFETCH(int, requests);
    auto client = std::make_shared<FakeFileClient>();
    client->fetch = fetch;
    auto banks = std::make_shared<test::FakeBankRepository>();
    banks->list = {Bank{1, QStringLiteral("ملی"), QStringLiteral("https://files.example/banks/1.png")}};
    // Declared before the icon, so it is destroyed after it; the icon gets a plain pointer to it.
    RemoteImageCache cache(client);
    AccountBankIcon icon(FundAccountRef(5, QStringLiteral("حساب جاری"), bankID), banks, &cache);
    QCOMPARE(icon.shown(), shown);
    QCOMPARE(client->fetches, requests);
    // An account without a bank must not even cause a lookup in the bank list.
    if (!bankID)
        QCOMPARE(banks->lookups, 0);
}

// An element given no picture sources shows its plain fallback and asks the container for nothing, though it
// holds a bank list, a file client and a picture cache that would all answer.
void DisplayElementsTest::noSourcesShowTheFallback_data() {
    QTest::addColumn<SourcelessElement>("element");
    QTest::newRow("account bank icon") << SourcelessElement::bankIcon;
    QTest::newRow("remote image") << SourcelessElement::remoteImage;
    QTest::newRow("row bank logo") << SourcelessElement::rowBankLogo;
    QTest::newRow("row picture") << SourcelessElement::rowPicture;
}

void DisplayElementsTest::noSourcesShowTheFallback() {
    QFETCH(SourcelessElement, element);
    const QString logoUrl = QStringLiteral("https://files.example/banks/1.png");
    auto client = std::make_shared<FakeFileClient>();
    auto banks = std::make_shared<test::FakeBankRepository>();
    banks->list = {Bank{1, QStringLiteral("ملی"), logoUrl}};
    DiContainer& c = DiContainer::instance();
    // The services are registered so that a lookup would succeed; an element that quietly used the
    // container would then show a real picture and be caught.
    c.registerSingleton<CachedFileClient>([client](DiContainer&) { return client; });
    c.registerSingleton<BankRepository>([banks](DiContainer&) { return banks; });
    c.registerSingleton<RemoteImageCache>(
        [client](DiContainer&) { return std::make_shared<RemoteImageCache>(client); });
    QStringList lookedUp;
    // Set after the registrations, and it notes lookups alone, so the list holds what the element
    // itself asked for.
    c.setObserver([&lookedUp](DiContainer::Event event, const std::string& type, const QString&) {
        if (event == DiContainer::Event::lookedUp)
            lookedUp << QString::fromStdString(type);
    });
    // The container is shared by the whole process, and a failed check returns early, so the
    // clean-up has to run on every way out. The observer is dropped because it refers to the local
    // list, which is still alive when the guard runs.
    const auto forget = qScopeGuard([&c] {
        c.setObserver({});
        c.remove<RemoteImageCache>();
        c.remove<BankRepository>();
        c.remove<CachedFileClient>();
    });

    switch (element) {
    case SourcelessElement::bankIcon: {
        // Bank 1 has a logo in the registered list, so "no logo" can only mean that the list was
        // not consulted.
        const AccountBankIcon icon(FundAccountRef(5, QStringLiteral("حساب جاری"), 1));
        QCOMPARE(icon.shown(), AccountBankIcon::Shown::noLogo);
        break;
    }
    case SourcelessElement::remoteImage: {
        const CachedRemoteImage image(logoUrl);
        // Gives a load that was queued for later the chance to run before the check.
        QCoreApplication::processEvents();
        QCOMPARE(image.shownLayer(), Layer::placeholder);
        break;
    }
    case SourcelessElement::rowBankLogo: {
        RowPictures pictures;
        QImage logo;
        // The image passed in must stay null, so a caller sees the failure both in the result and
        // in the picture.
        QCOMPARE(pictures.bankLogo(RowBankIcon{1}, &logo), RowPictures::BankLogo::broken);
        QVERIFY(logo.isNull());
        break;
    }
    case SourcelessElement::rowPicture: {
        RowPictures pictures;
        ListRowContent row;
        // The row has an icon to fall back on, so an empty picture still leaves something to draw.
        row.leading = Icon::person;
        row.leadingPictureUrl = logoUrl;
        QVERIFY(pictures.picture(row).isNull());
        break;
    }
    }
    // The first check covers lookups in the container, the two after it calls to the services
    // themselves, reached in whatever way.
    QCOMPARE(lookedUp, QStringList());
    QCOMPARE(client->reads + client->fetches, 0);
    QCOMPARE(banks->lookups + banks->fetchBanks.count(), 0);
}

void DisplayElementsTest::ribbonCorner_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("right to left") << Qt::RightToLeft;
    QTest::newRow("left to right") << Qt::LeftToRight;
}

// The ribbon lies across the corner where reading starts, so the right-to-left and left-to-right
// rows expect mirrored pictures.
void DisplayElementsTest::ribbonCorner() {
    QFETCH(Qt::LayoutDirection, direction);
    const QColor color = roleColor(QStringLiteral("مدیر کل"));
    RibbonBannerPainter ribbon(QStringLiteral("مدیر کل"), color);
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&image);
        ribbon.paint(painter, image.size(), direction);
    }
    // The band's middle (0, 26 on the turned canvas) lies 18 in from the starting corner, 18 down; the text
    // sits on the band's centre line, so look just off it.
    const int start = direction == Qt::RightToLeft ? 100 - 14 : 14;
    const int end = direction == Qt::RightToLeft ? 14 : 100 - 14;
    // Right to left this tries (86, 22) and (78, 14), left to right (14, 22) and (22, 14). Either
    // may lie under a letter, so one hit in the band's colour is enough.
    QCOMPARE(image.pixelColor(start, 14 + 8).rgb() == color.rgb() ||
                 image.pixelColor(start + (direction == Qt::RightToLeft ? -8 : 8), 14).rgb() == color.rgb(),
             true);
    // The opposite corner and the picture's middle must have kept the white they were filled with.
    QCOMPARE(image.pixelColor(end, 14).rgb(), QColor(Qt::white).rgb());
    QCOMPARE(image.pixelColor(50, 50).rgb(), QColor(Qt::white).rgb());
    QVERIFY(ribbon.lineCount() <= 2);
    RibbonBannerPainter longText(
        QStringLiteral(
            "یک عنوان بسیار بلند که هرگز در دو خط جا نمی‌شود و "
            "باید "
            "بریده شود"),
        color);
    {
        QPainter painter(&image);
        // Painted over the earlier ribbon, which does no harm: from here on the line count is
        // read, not the pixels.
        longText.paint(painter, image.size(), direction);
    }
    // A text too long for the band is held to two lines, not given a third.
    QCOMPARE(longText.lineCount(), 2);

    // Each role's text lies inside a 72-wide picture: drawn with room around the picture, none of its white
    // pixels falls outside it.
    for (const QString& role : {QStringLiteral("مدیر کل"), QStringLiteral("مدیر"), QStringLiteral("ناظر")}) {
        RibbonBannerPainter badge(role, roleColor(role));
        // 272 is the 72-wide picture with 100 pixels of room on each side, so text that overshoots
        // lands in the image and can be counted.
        QImage room(272, 272, QImage::Format_ARGB32);
        // Black, because white text is what gets counted.
        room.fill(Qt::black);
        {
            QPainter painter(&room);
            // Moves the picture's corner to (100, 100), matching the rectangle tested below.
            painter.translate(100, 100);
            badge.paint(painter, QSize(72, 72), direction);
        }
        const QRect picture(100, 100, 72, 72);
        int outside = 0;
        int inside = 0;
        for (int y = 0; y < room.height(); ++y)
            for (int x = 0; x < room.width(); ++x) {
                const QColor c = room.pixelColor(x, y);
                // All three channels must be bright, so faint pixels at the letters' smoothed
                // edges are not counted.
                if (c.red() > 200 && c.green() > 200 && c.blue() > 200) // the white text, not the band
                    ++(picture.contains(x, y) ? inside : outside);
            }
        // Without this, a ribbon that drew no text at all would pass the check after it.
        QVERIFY2(inside > 0, qPrintable(role));
        QVERIFY2(outside == 0, qPrintable(QStringLiteral("%1: %2 pixels outside").arg(role).arg(outside)));
    }
}

void DisplayElementsTest::twoLineElision_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("cut");
    QTest::newRow("short") << QStringLiteral("بانک ملی") << 1 << false;
    QTest::newRow("two lines") << QStringLiteral("حساب پس انداز قرض الحسنه") << 2 << false;
    // Three copies of a text that needs more than two lines by itself, so a cut is certain.
    QTest::newRow("long") << QStringLiteral("حساب پس انداز قرض الحسنه شعبه مرکزی بانک ملی ایران").repeated(3)
                          << 2 << true;
    // Has no space to break at, so the line must be broken inside the word and still end in an
    // ellipsis.
    QTest::newRow("one long word") << QStringLiteral("x").repeated(200) << 2 << true;
}

void DisplayElementsTest::twoLineElision() {
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(bool, cut);
    const QFont font = theme::text::body.font();
    const QFontMetrics metrics(font);
    // The width is measured from the font instead of being fixed, so the first three words fit on
    // a line with any font; the 2 is slack for rounding.
    const int width = metrics.horizontalAdvance(QStringLiteral("حساب پس انداز ")) + 2;
    const QStringList shown = elidedLines(text, font, width).split(QLatin1Char('\n'));
    QCOMPARE(shown.size(), lines);
    // U+2026 is the ellipsis; it must appear on the last line when text was cut and be absent
    // otherwise.
    QCOMPARE(shown.last().endsWith(QChar(0x2026)), cut);
    // The line with the ellipsis is measured too, so room for that character must have been
    // reserved.
    for (const QString& line : shown)
        QVERIFY2(metrics.horizontalAdvance(line) <= width, qPrintable(line));
    // Joining the lines with spaces must restore the text: wrapping may drop the space at a break
    // and nothing else.
    if (!cut)
        QCOMPARE(shown.join(QLatin1Char(' ')), text);
}

void DisplayElementsTest::recordViewsCutLongTexts() {
    const QString longName = QStringLiteral("عبدالحسین محمدعلی زاده اصفهانی").repeated(6);
    // The long name is the first name, so the cut has to work on the combined name and not on the
    // surname alone.
    AuditStampLine stamp(JalaliDate(1402, 5, 1), UserName{longName, QStringLiteral("کرمانی")},
                         element_texts::created);
    const QStringList name = stamp.userText().split(QLatin1Char('\n'));
    QCOMPARE(name.size(), 2);
    QVERIFY(name.last().endsWith(QChar(0x2026)));

    DropdownItemRow row(QStringLiteral("ملی"), longName);
    // The cut depends on the row's width, so the size is set and the window exposed before the
    // shown text is read.
    row.resize(200, 60);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    // `text()` keeps the full name for callers; the cut affects just what is drawn.
    QCOMPARE(row.text(), longName);
    const QStringList shown = row.shownText().split(QLatin1Char('\n'));
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.last().endsWith(QChar(0x2026)));
}

PELVORA_TEST(DisplayElementsTest)
#include "tst_display_elements.moc"
