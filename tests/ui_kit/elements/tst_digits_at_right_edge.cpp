/*
 * Checks where digits are drawn by looking at pixels: in a right-to-left interface they should sit
 * at the right edge of their field or label. Each kind of widget is filled, shown in a kit window
 * and grabbed as a picture, whose right and left parts are searched for ink. A second test counts
 * the change signals of the date field.
 */
#include "support/harness/kit_window.h"
#include "ui_kit/feedback/error_retry_view.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/number_fields.h"
#include "ui_kit/lists/panels/statistics_panels.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace pelvora;
using pelvora::test::KitWindow;

namespace {

// Whether the widget's picture holds ink (anything but its background, read at its centre) in the columns
// from..to of its middle half.
bool inkedBetween(QWidget* widget, int from, int to) {
    // The centre pixel serves as the background, so the text must be short enough not to reach the
    // middle.
    const QImage image = widget->grab().toImage();
    const QRgb background = image.pixel(image.width() / 2, image.height() / 2);
    // The top and bottom quarters are skipped, which keeps horizontal frame lines from counting as
    // ink.
    for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y)
        for (int x = std::max(0, from); x <= std::min(image.width() - 1, to); ++x)
            if (image.pixel(x, y) != background)
                return true;
    return false;
}

} // namespace

class DigitsAtRightEdgeTest : public QObject {
    Q_OBJECT
private slots:
    void digitTextsSitAtTheRight_data();
    void digitTextsSitAtTheRight();
    void dateFieldTellsItsChanges();
};

void DigitsAtRightEdgeTest::digitTextsSitAtTheRight_data() {
    QTest::addColumn<int>("kind"); // 0 date field, 1 count panel's total, 2 money field, 3 digits field
    QTest::newRow("date field") << 0;
    QTest::newRow("count panel") << 1;
    QTest::newRow("money field") << 2;
    QTest::newRow("digits field") << 3;
}

void DigitsAtRightEdgeTest::digitTextsSitAtTheRight() {
    QFETCH(int, kind);
    KitWindow window({1000, 600});
    QWidget* shown = nullptr;
    // The holder is what goes into the window; `shown` is the part inside it whose picture is
    // examined.
    QWidget* holder = nullptr;
    if (kind == 0) {
        auto* field = new JalaliDateField({QStringLiteral("تاریخ"), false, false, false});
        field->setText(QStringLiteral("1402/05/09"));
        holder = field;
        shown = field->lineEdit();
    } else if (kind == 1) {
        auto* panel = makeCountStatisticsPanel(new QLabel(QStringLiteral("۱")), 0xFF9E9E9E, {},
                                               QStringLiteral("وام‌ها"), 12, 10, 2);
        holder = panel;
        // The total has no accessor here, so it is found by its text; 12 differs from the panel's
        // other numbers, 10 and 2.
        for (auto* label : panel->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("12"))
                shown = label;
    } else if (kind == 2) {
        auto* field = new MoneyField(QStringLiteral("مبلغ"), Currency::rial);
        field->lineEdit()->setText(QStringLiteral("1200"));
        holder = field;
        shown = field->lineEdit();
    } else {
        auto* field = new DigitsField(QStringLiteral("شناسه"));
        field->setValue(4512);
        holder = field;
        shown = field->lineEdit();
    }
    // A fixed width leaves a wide gap between the short digits and the left side, whatever the
    // window's size.
    holder->setFixedWidth(400);
    // The widget needs a place in a shown window, and events processed, before its size and
    // picture mean anything.
    window.navigator->pushRoute(holder);
    KitWindow::settle();
    // Catches the count panel having no label that reads "12".
    QVERIFY(shown);
    const int w = shown->width();
    // For a width of 400 this searches columns 300 to 392; the last few are left out because a
    // frame there would pass for digits.
    QVERIFY(inkedBetween(shown, w * 3 / 4, w - 8)); // the digits at the right edge ...
    // For the same width, columns 40 to 100 must be blank.
    QVERIFY(!inkedBetween(shown, 40, w / 4));       // ... none at the left (past a field's icon)
}

void DigitsAtRightEdgeTest::dateFieldTellsItsChanges() {
    JalaliDateField field({QStringLiteral("تاریخ"), false, false, true});
    QSignalSpy changed(&field, &JalaliDateField::textChanged);
    field.setText(QStringLiteral("1402/05/09"));
    // Takes the other way into the field, as if a day had been picked; together with the typed
    // text that makes two signals.
    field.applyPickedDate(JalaliDate(1403, 1, 2));
    QCOMPARE(changed.count(), 2);
    // The signal must carry the text as it stands after the change, not the one before.
    QCOMPARE(changed.last().first().toString(), field.text());
}

PELVORA_TEST(DigitsAtRightEdgeTest)
#include "tst_digits_at_right_edge.moc"
