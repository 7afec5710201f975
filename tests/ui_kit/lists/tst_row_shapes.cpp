/*
 * Checks what ExpandableListRow measures and paints for one sample row, by comparing heights,
 * rectangles and exact pixels, and how the details table and a paged list behave around it. The
 * tests start from depositRow, change the fields they care about, and then ask for a height or a
 * rectangle or render the row off screen through painted. Copying a detail and the layout callback
 * are the two cases that need a KitWindow. A function ending in _data fills the table of cases,
 * and Qt Test runs the slot of the same name once per case.
 */
#include "support/fakes/scripted_page_loader.h"
#include "support/harness/kit_window.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/lists/paged_list.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/style/list_theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace pelvora;
using pelvora::test::IntListModel;
using pelvora::test::KitWindow;
using pelvora::test::ScriptedPageLoader;

namespace {

// Fully opaque, so a pixel of the card has exactly this value even over the black that painted
// fills in first; a partly transparent tint would blend with it and fail the comparison.
constexpr QRgb withdrawnTint = 0xFFFFFCDC;
constexpr QRgb shapeGreen = 0xFF4CAF50;

// A deposit row as the ledger lists draw it: a bold shapeGreen amount, a two-line member name, a date with
// the months pill, led in narrow lines by icons and labels.
ListRowContent depositRow(bool twoLineName) {
    ListRowContent row;
    row.key = QStringLiteral("DT7");
    theme::TextStyle amount = theme::text::body;
    amount.pixelSize = 16;
    amount.weight = QFont::Bold;
    amount.color = shapeGreen;
    RowCell money(QStringLiteral("۱۲۰٬۰۰۰ ریال"), amount);
    money.icon = Icon::payments;
    RowCell member(QStringLiteral("علی رضایی"));
    // The name is the same in both variants and rowHeight is given no width, so the height
    // difference the tests measure comes from maxLines and not from how the text wraps.
    member.maxLines = twoLineName ? 2 : 1;
    member.icon = Icon::person;
    member.label = QStringLiteral("واریز کننده");
    RowCell date(QStringLiteral("۱۴۰۳/۰۱/۱۵"));
    date.icon = Icon::calendarToday;
    date.pills = {{QStringLiteral("بابت فروردین"), 0xFFFFFFFF, 0xFF9E9E9E, 13}};
    row.cells = {money, member, date};
    // One detail has a value and the other has none. The copy test taps each by its position, and
    // the height test expects exactly these two rows when open, so adding or reordering details
    // here affects both.
    row.details = {{QStringLiteral("کد پیگیری"), QStringLiteral("8812"), {}, {}, 0xFF666666, true},
                   {QStringLiteral("شناسه"), std::nullopt, {}, {}, 0xFF666666, true}};
    row.hasActions = true;
    return row;
}

// Renders one row alone, at the height rowHeight gives for the same layout and opening, so
// measuring and painting are exercised together. The opening goes from 0 (closed) to 1 (fully
// open). The black fill gives every pixel a known start, which makes two renders comparable pixel
// by pixel.
QImage painted(const ListRowContent& row, bool wide, int width, double open = 0) {
    const QRect rect(0, 0, width, ExpandableListRow::rowHeight(row, wide, open));
    QImage image(rect.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    ExpandableListRow::paintRow(painter, rect, row, wide, open);
    return image;
}

// The deposit row with `text` in every place a server text is painted: a cell, a two-line cell, a pill,
// the leading circle, a detail value and a detail link.
ListRowContent rowShowing(const QString& text) {
    ListRowContent row = depositRow(true);
    // Cells are reached by position, so this relies on depositRow's order of money, member and
    // date, and on the date cell having a pill.
    row.cells[0].text = text;
    row.cells[1].text = text + QStringLiteral(" ") + text;
    row.cells[2].pills[0].text = text;
    row.leadingText = text;
    row.details[0].value = text;
    row.details << ListRowDetail{QStringLiteral("پیوند"), text, [] {}};
    return row;
}

} // namespace

class RowShapesTest : public QObject {
    Q_OBJECT
private slots:
    void twoLineCellsGrowTheRow_data();
    void twoLineCellsGrowTheRow();
    void tintAndMarkAreDrawn_data();
    void tintAndMarkAreDrawn();
    void unreadBadgeHoldsItsText();
    void copyDetailCopiesOnlyAValue();
    void builderIsToldTheLayout();
    void serverTextsKeepTheirOrder_data();
    void serverTextsKeepTheirOrder();
};

// With one line the wide row is held at 40 by the buttons, and two lines need 44, so it grows by 4
// and not by a full line.
void RowShapesTest::twoLineCellsGrowTheRow_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("grows");
    // wide: the row is as high as its highest cell (two lines of 22 over the 40 of the buttons)
    QTest::newRow("wide") << true << 2 * theme::lists::cellLineHeight - theme::lists::iconButton;
    // Here no button height hides the difference: the second line adds its whole height.
    QTest::newRow("narrow") << false << theme::lists::cellLineHeight;
}

void RowShapesTest::twoLineCellsGrowTheRow() {
    QFETCH(bool, wide);
    QFETCH(int, grows);
    const int one = ExpandableListRow::rowHeight(depositRow(false), wide, 0);
    // The closed height, subtracted again below from the open height, so that what remains is the
    // two detail rows and their two insets.
    const int two = ExpandableListRow::rowHeight(depositRow(true), wide, 0);
    QCOMPARE(two - one, grows);
    // the details are the same height in both
    QCOMPARE(ExpandableListRow::rowHeight(depositRow(true), wide, 1) - two,
             2 * theme::lists::detailsRowHeight + 2 * theme::lists::detailsInset);
}

void RowShapesTest::tintAndMarkAreDrawn_data() {
    QTest::addColumn<bool>("wide");
    QTest::addColumn<int>("mark");
    QTest::newRow("wide, radio") << true << int(RowMark::radio);
    QTest::newRow("narrow, checked") << false << int(RowMark::radioChecked);
    QTest::newRow("narrow, no mark") << false << int(RowMark::none);
}

void RowShapesTest::tintAndMarkAreDrawn() {
    QFETCH(bool, wide);
    QFETCH(int, mark);
    ListRowContent row = depositRow(false);
    row.tint = withdrawnTint;
    row.mark = RowMark(mark);
    row.leading = Icon::person;
    // The image has the row's own size, so the rect built from it below equals the one paintRow
    // was given, and the rectangles computed from it can be used as pixel positions.
    const QImage image = painted(row, wide, wide ? 1000 : 400);
    QCOMPARE(image.pixel(image.width() / 2, 2), withdrawnTint); // the card's background
    const QRect rect(0, 0, image.width(), image.height());
    const QRect markBox = ExpandableListRow::markRect(rect, row, wide);
    const QRect leading = ExpandableListRow::leadingRect(rect, row, wide);
    // Without a mark there is no box to search for ink; the tint has already been checked by then.
    if (row.mark == RowMark::none) {
        QVERIFY(markBox.isEmpty());
        return;
    }
    QVERIFY(markBox.right() < rect.right());
    QVERIFY(leading.right() < markBox.left()); // the leading view moves aside for the mark
    // One pixel that differs from the tint is enough to show that the mark was drawn. QRect's
    // right and bottom are inclusive, hence the <= in both loops.
    bool inked = false;
    for (int y = markBox.top(); y <= markBox.bottom() && !inked; ++y)
        for (int x = markBox.left(); x <= markBox.right() && !inked; ++x)
            inked = image.pixel(x, y) != withdrawnTint;
    QVERIFY(inked);
}

void RowShapesTest::unreadBadgeHoldsItsText() {
    ListRowContent row = depositRow(false);
    row.unread = true;
    for (bool wide : {true, false}) {
        const QRect rect(0, 0, wide ? 1000 : 400, ExpandableListRow::rowHeight(row, wide, 0));
        const QRect badge = ExpandableListRow::unreadBadgeRect(rect, row, wide);
        const QFontMetrics metrics(ExpandableListRow::unreadBadgeFont());
        // The text must fit with at least 8 to spare across the width, measured in the same font
        // the badge is drawn with.
        QVERIFY(badge.width() >= metrics.horizontalAdvance(list_texts::unread) + 8);
        QVERIFY(badge.height() >= metrics.height());
        QVERIFY(rect.contains(badge));
        // clear of the more button
        QVERIFY(!badge.intersects(ExpandableListRow::moreButtonRect(rect, row, wide)));
    }
}

void RowShapesTest::copyDetailCopiesOnlyAValue() {
    KitWindow window;
    const ListRowContent row = depositRow(false);
    const QRect table(0, 0, 400, 2 * theme::lists::detailsRowHeight);
    const auto cells = DetailsTable::valueRects(table, row.details);
    // A marker text is put on the clipboard before each tap, so the check after it tells a real
    // copy from text left by the previous step.
    QGuiApplication::clipboard()->setText(QStringLiteral("پیش"));
    QVERIFY(DetailsTable::tapValue(table, row.details, cells[0].center(), window.navigator));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("8812"));
    QGuiApplication::clipboard()->setText(QStringLiteral("پیش"));
    QVERIFY(!DetailsTable::tapValue(table, row.details, cells[1].center(), window.navigator)); // no value
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("پیش"));
}

void RowShapesTest::builderIsToldTheLayout() {
    // At this window size the list is expected to choose the wide layout by itself; the narrow one
    // is forced further down.
    KitWindow window({1280, 800});
    ScriptedPageLoader script;
    QList<bool> asked;
    auto* model = new IntListModel(0, script.loader(), [&asked](int n, bool wide) {
        asked << wide;
        return ScriptedPageLoader::row(n);
    });
    auto* list = new PagedList(model, {});
    window.navigator->pushRoute(list);
    KitWindow::settle();
    script.last().resolve(ScriptedPageLoader::page(0, 3, std::nullopt));
    KitWindow::settle();
    // The contains check alone would also pass if no row had been built, so the list of calls must
    // first be shown not to be empty.
    QVERIFY(!asked.isEmpty());
    QVERIFY(!asked.contains(false));
    asked.clear();
    list->setWide(false);
    // repaint paints before it returns, so the rows are asked for again here without running the
    // event loop.
    list->listView()->viewport()->repaint();
    QVERIFY(!asked.isEmpty());
    QVERIFY(!asked.contains(true));
}

// A server text with embedding, override or isolate controls paints exactly as the same text without them,
// wide and narrow, closed and open.
void RowShapesTest::serverTextsKeepTheirOrder_data() {
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("plain");
    QTest::newRow("override before a file name")
        << QStringLiteral("\u202Eevil.exe") << QStringLiteral("evil.exe");
    QTest::newRow("overridden code with its pop")
        << QStringLiteral("\u202EAB12\u202C") << QStringLiteral("AB12");
    // Removing the two controls leaves the name's halves joined with no space, which is why the
    // plain text is one word.
    QTest::newRow("isolate left open in a name")
        << QStringLiteral("\u2066علی\u202Bرضایی") << QStringLiteral("علیرضایی");
    QTest::newRow("left-to-right override of Persian")
        << QStringLiteral("\u202Dمریم") << QStringLiteral("مریم");
}

void RowShapesTest::serverTextsKeepTheirOrder() {
    QFETCH(QString, shown);
    QFETCH(QString, plain);
    for (const bool wide : {true, false})
        for (const double open : {0.0, 1.0}) {
            const int width = wide ? 1000 : 400;
            // Comparing images covers their size as well as their pixels, so a control character
            // that changed the row's height would fail too.
            QVERIFY2(painted(rowShowing(shown), wide, width, open) ==
                         painted(rowShowing(plain), wide, width, open),
                     wide ? "wide" : "narrow");
        }
}

PELVORA_TEST(RowShapesTest)
#include "tst_row_shapes.moc"
