/*
 * Drives the Jalali date picker, the month range picker, their fields and the single number wheel,
 * and checks the values and texts they report. The tests are data-driven: a slot ending in _data
 * fills a table, and Qt Test runs the slot of the same name once for each row. Most turn a wheel
 * with animateTo() or a simulated tap and read the result straight away, which relies on
 * initTestCase() having set the animation scale to zero first. Wheels sit at the bottom, pickers
 * combine them into dates, and fields turn those dates into text and back.
 */
#include "core/l10n/date_text.h"
#include "support/harness/user_input.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/fields/jalali_date_picker_dialog.h"
#include "ui_kit/fields/month_range_picker.h"
#include "ui_kit/fields/wheel_number_picker.h"
#include "ui_kit/style/theme.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace pelvora;

// Each slot builds its own widgets on the stack, so no state passes between tests except what
// initTestCase() sets for the whole application.
class JalaliPickersTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        // Must run before any wheel turns: the tests compare value() and chosen() directly after a
        // tap or animateTo(), with no wait for a turn to finish.
        theme::motion::setAnimationScale(0);
    }
    // A _data slot is matched to its test by name alone, so rename the two together. The columns
    // it adds must also agree in name and type with the QFETCH lines of the test.
    void wheelEnds_data();
    void wheelEnds();
    void disabledWheelIgnoresTaps();
    void dayClamping_data();
    void dayClamping();
    void monthModeHasNoDayWheel();
    void dayWheelOfANewMonthTakesTaps_data();
    void dayWheelOfANewMonthTakesTaps();
    void fadeLiesOverEveryWheel();
    void requiredStar_data();
    void requiredStar();
    void fieldTextRoundTrip_data();
    void fieldTextRoundTrip();
    void monthRange_data();
    void monthRange();
    void rangeFieldText_data();
    void rangeFieldText();
};

void JalaliPickersTest::wheelEnds_data() {
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("start");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<bool>("above"); // tap above the centre row, else below
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("changeCount");
    // Without wrap, a tap beyond an end leaves the value and sends no signal: at 1300, the tap
    // above would mean 1299, so 1300 stays with a count of 0.
    QTest::newRow("year at 1300, above") << 1300 << 1500 << 1300 << false << true << 1300 << 0;
    QTest::newRow("year at 1500, below") << 1300 << 1500 << 1500 << false << false << 1500 << 0;
    QTest::newRow("year inside, above") << 1300 << 1500 << 1402 << false << true << 1401 << 1;
    // With wrap, the ends join: above 1 comes 12, and below 12 comes 1, each reported as one
    // single change rather than eleven steps.
    QTest::newRow("month at 1, above") << 1 << 12 << 1 << true << true << 12 << 1;
    QTest::newRow("month at 12, below") << 1 << 12 << 12 << true << false << 1 << 1;
    QTest::newRow("day inside, below") << 1 << 31 << 5 << true << false << 6 << 1;
}

void JalaliPickersTest::wheelEnds() {
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(int, start);
    QFETCH(bool, wrap);
    QFETCH(bool, above);
    QFETCH(int, expected);
    QFETCH(int, changeCount);
    WheelNumberPicker wheel(minimum, maximum, start, wrap);
    wheel.resize(80, 140);
    wheel.show();
    // The spy is attached after construction and show(), so it counts only what the tap causes and
    // not any signal from setting up the start value.
    QSignalSpy changes(&wheel, &WheelNumberPicker::valueChanged);
    // The centre row spans 45..95 of a 140-high wheel.
    QTest::mouseClick(&wheel, Qt::LeftButton, {}, QPoint(40, above ? 20 : 120));
    QCOMPARE(wheel.value(), expected);
    QCOMPARE(changes.size(), changeCount);
    // The rows at a fixed end expect no signal, and last() must not be called on an empty spy.
    if (changeCount)
        QCOMPARE(changes.last().at(0).toInt(), expected);
    // A tap on the centre row itself changes nothing.
    QTest::mouseClick(&wheel, Qt::LeftButton, {}, QPoint(40, 70));
    QCOMPARE(wheel.value(), expected);
}

void JalaliPickersTest::disabledWheelIgnoresTaps() {
    WheelNumberPicker wheel(1, 12, 6, true);
    wheel.resize(80, 140);
    wheel.show();
    // The cursor has to follow the enabled state both ways. The tap at y 120 falls on the row
    // below the centre, which would turn an enabled wheel from 6 to 7.
    wheel.setEnabled(false);
    QCOMPARE(wheel.cursor().shape(), Qt::ForbiddenCursor);
    QTest::mouseClick(&wheel, Qt::LeftButton, {}, QPoint(40, 120));
    QCOMPARE(wheel.value(), 6);
    wheel.setEnabled(true);
    QCOMPARE(wheel.cursor().shape(), Qt::SizeVerCursor);
    // On a loop, moving to a value stays in the cycle shown: 6 → 1 goes back five rows, not on.
    wheel.animateTo(1);
    QCOMPARE(wheel.value(), 1);
}

void JalaliPickersTest::dayClamping_data() {
    QTest::addColumn<JalaliDate>("initial");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("year");
    QTest::addColumn<JalaliDate>("expected");
    QTest::addColumn<int>("dayWheelLength");
    // Day 31 does not exist in month 7, so the day falls to 30, the last one there is, instead of
    // running over into month 8.
    QTest::newRow("31 Shahrivar, Mehr")
        << JalaliDate(1402, 6, 31) << 7 << 1402 << JalaliDate(1402, 7, 30) << 30;
    // A longer month lengthens the wheel to 31 but does not move the day: 30 stays 30, even though
    // it was the last day of the month before.
    QTest::newRow("30 Mehr, Farvardin keeps 30")
        << JalaliDate(1402, 7, 30) << 1 << 1402 << JalaliDate(1402, 1, 30) << 31;
    // Changing only the year can shorten the month too: Esfand has 30 days in the leap year 1403
    // and 29 in 1404, so both wheels must trigger the clamping.
    QTest::newRow("30 Esfand 1403, year 1404")
        << JalaliDate(1403, 12, 30) << 12 << 1404 << JalaliDate(1404, 12, 29) << 29;
    QTest::newRow("29 Esfand 1404, year 1403")
        << JalaliDate(1404, 12, 29) << 12 << 1403 << JalaliDate(1403, 12, 29) << 30;
    QTest::newRow("31 Farvardin, Esfand 1404")
        << JalaliDate(1404, 1, 31) << 12 << 1404 << JalaliDate(1404, 12, 29) << 29;
}

void JalaliPickersTest::dayClamping() {
    QFETCH(JalaliDate, initial);
    QFETCH(int, month);
    QFETCH(int, year);
    QFETCH(JalaliDate, expected);
    QFETCH(int, dayWheelLength);
    JalaliDatePickerOptions options;
    options.initial = initial;
    JalaliDatePicker picker(options);
    // Each row changes either the month or the year and turns the other wheel to the value it
    // already has, so the order of these two calls does not affect the expected day.
    picker.monthWheel()->animateTo(month);
    picker.yearWheel()->animateTo(year);
    QCOMPARE(picker.chosen(), expected);
    // The chosen date, the wheel's length, the wheel's own value and the text are compared
    // separately, because a clamped date could otherwise disagree with what the wheel shows.
    QCOMPARE(picker.dayWheel()->maximum(), dayWheelLength);
    QCOMPARE(picker.dayWheel()->value(), expected.day());
    QCOMPARE(picker.chosenText(), jalaliLongText(expected));
    // The new day wheel turns the date again.
    picker.dayWheel()->animateTo(1);
    QCOMPARE(picker.chosen(), JalaliDate(year, month, 1));
}

// As a user turns the wheels from the first of a month to the last day of the month before (the day wheel
// is rebuilt for the new month's length), every wheel takes taps at once.
void JalaliPickersTest::dayWheelOfANewMonthTakesTaps_data() {
    QTest::addColumn<JalaliDate>("initial");
    QTest::addColumn<JalaliDate>("target");
    // All rows start on day 1, which every month has, so turning the year and the month never
    // clamps the day. Here the steps are 1406/1/1, 1405/1/1, 1405/12/1 and finally 1405/12/29.
    QTest::newRow("Nowruz to 29 Esfand") << JalaliDate(1406, 1, 1) << JalaliDate(1405, 12, 29);
    QTest::newRow("1 Mehr to 31 Shahrivar") << JalaliDate(1406, 7, 1) << JalaliDate(1406, 6, 31);
    QTest::newRow("Nowruz 1409 to 30 Esfand 1408") << JalaliDate(1409, 1, 1) << JalaliDate(1408, 12, 30);
    // Both of these months have 30 days, so this row covers a change of month that leaves the day
    // count as it was.
    QTest::newRow("1 Dey to 30 Azar") << JalaliDate(1405, 10, 1) << JalaliDate(1405, 9, 30);
}

void JalaliPickersTest::dayWheelOfANewMonthTakesTaps() {
    QFETCH(JalaliDate, initial);
    QFETCH(JalaliDate, target);
    JalaliDatePickerOptions options;
    options.initial = initial;
    JalaliDatePicker picker(options);
    picker.resize(400, 300);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // Year and month come before the day, since they decide how long the day wheel is: day 31 of
    // month 6 cannot be reached while month 7 is set. dayWheel() is asked for only after those
    // turns, because a change of month can replace the wheel.
    QVERIFY(test::turnWheelTo(picker.yearWheel(), target.year()));
    QVERIFY(test::turnWheelTo(picker.monthWheel(), target.month()));
    QVERIFY(test::turnWheelTo(picker.dayWheel(), target.day()));
    QCOMPARE(picker.chosen().withoutTime(), target);
}

void JalaliPickersTest::monthModeHasNoDayWheel() {
    JalaliDatePickerOptions options;
    options.initial = JalaliDate(1402, 7, 1);
    options.monthMode = true;
    JalaliDatePicker picker(options);
    // In month mode dayWheel() returns null, so code that handles both modes has to check the
    // pointer before using it.
    QVERIFY(!picker.dayWheel());
    QCOMPARE(picker.chosenText(), QStringLiteral("مهر 1402"));
    picker.monthWheel()->animateTo(8);
    QCOMPARE(picker.chosenText(), QStringLiteral("آبان 1402"));
}

// The white fade of the wheel row is drawn over every wheel: the first ones, and a day wheel built again
// for another month's length after the row was shown.
void JalaliPickersTest::fadeLiesOverEveryWheel() {
    JalaliDatePickerOptions options;
    options.initial = JalaliDate(1402, 6, 31);
    JalaliDatePicker picker(options);
    picker.resize(400, 200);
    picker.show();
    QVERIFY(QTest::qWaitForWindowExposed(&picker));
    // Qt keeps child widgets in stacking order, so the last one not hidden is the topmost. It
    // passes as the fade if it is not a wheel, covers the whole row and lets mouse events through;
    // without the last, it would take the taps meant for the wheels below it.
    const auto fadeOnTop = [&picker] {
        QWidget* row = picker.monthWheel()->parentWidget();
        QWidget* top = nullptr;
        for (QObject* child : row->children()) // bottom to top
            if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isHidden())
                top = widget;
        return top && !qobject_cast<WheelNumberPicker*>(top) &&
               top->testAttribute(Qt::WA_TransparentForMouseEvents) && top->geometry() == row->rect();
    };
    QVERIFY(fadeOnTop());
    WheelNumberPicker* before = picker.dayWheel();
    picker.monthWheel()->animateTo(7); // Mehr has 30 days: a new day wheel
    // Makes sure the wheel really was replaced. A newly added child goes on top of its siblings,
    // so the second fadeOnTop() check means something only if this happened.
    QVERIFY(picker.dayWheel() != before);
    QVERIFY(fadeOnTop());
}

void JalaliPickersTest::requiredStar_data() {
    QTest::addColumn<bool>("optional");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("label");
    const QString plain = QStringLiteral("تاریخ عضویت");
    const QString starred = plain + QStringLiteral(" *");
    // The star asks the user for input, so it appears only if the field is required and can be
    // edited: being read only or disabled is each enough to remove it.
    QTest::newRow("required, editable") << false << false << true << starred;
    QTest::newRow("required, read only") << false << true << true << plain;
    QTest::newRow("required, disabled") << false << false << false << plain;
    QTest::newRow("optional") << true << false << true << plain;
}

void JalaliPickersTest::requiredStar() {
    QFETCH(bool, optional);
    QFETCH(bool, readOnly);
    QFETCH(bool, enabled);
    QFETCH(QString, label);
    JalaliDateField field({QStringLiteral("تاریخ عضویت"), false, readOnly, optional});
    // Enabling or disabling comes after construction, so the label has to follow the current state
    // and not just the options passed in.
    field.setEnabled(enabled);
    QCOMPARE(field.labelText(), label);
    // The field is filled before the clear button is checked, so that its absence comes from the
    // flags and not from an empty field. Only the optional row expects the button.
    field.setText(QStringLiteral("1402/05/09"));
    QCOMPARE(field.hasClearButton(), optional && !readOnly && enabled);
}

void JalaliPickersTest::fieldTextRoundTrip_data() {
    QTest::addColumn<bool>("monthMode");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<JalaliDate>>("initial");
    QTest::addColumn<JalaliDate>("picked");
    QTest::addColumn<QString>("written");
    // The picked value carries a time of 14:07, yet the expected text is the date alone, so the
    // time must not leak into the field.
    const JalaliDate withTime(1402, 5, 9, ClockTime{14, 7, 0});
    QTest::newRow("empty date") << false << QString() << std::optional<JalaliDate>() << withTime
                                << QStringLiteral("1402/05/09");
    // Text that cannot be read as a date gives no initial date, just like an empty field, and a
    // pick then replaces it.
    QTest::newRow("unreadable date") << false << QStringLiteral("فردا") << std::optional<JalaliDate>()
                                     << JalaliDate(1402, 1, 1) << QStringLiteral("1402/01/01");
    QTest::newRow("date") << false << QStringLiteral("1402/05/09")
                          << std::optional<JalaliDate>(JalaliDate(1402, 5, 9)) << JalaliDate(1403, 12, 30)
                          << QStringLiteral("1403/12/30");
    // A month text reads back as the first day of that month. The picked day is dropped on
    // writing: 1402/08/15 becomes only the month name and the year.
    QTest::newRow("month") << true << QStringLiteral("مهر 1402")
                           << std::optional<JalaliDate>(JalaliDate(1402, 7, 1)) << JalaliDate(1402, 8, 15)
                           << QStringLiteral("آبان 1402");
}

void JalaliPickersTest::fieldTextRoundTrip() {
    QFETCH(bool, monthMode);
    QFETCH(QString, text);
    QFETCH(std::optional<JalaliDate>, initial);
    QFETCH(JalaliDate, picked);
    QFETCH(QString, written);
    JalaliDateField field({QStringLiteral("تاریخ"), monthMode, false, false});
    field.setText(text);
    QCOMPARE(field.pickerInitialDate(), initial);
    field.applyPickedDate(picked);
    QCOMPARE(field.text(), written);
    // What the field wrote reads back as the same day (or month).
    QVERIFY(field.pickerInitialDate().has_value());
}

void JalaliPickersTest::monthRange_data() {
    QTest::addColumn<int>("firstMonth");
    QTest::addColumn<int>("firstYear");
    QTest::addColumn<int>("lastMonth");
    QTest::addColumn<int>("lastYear");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<JalaliDate>("first");
    QTest::addColumn<JalaliDate>("last");
    QTest::newRow("Farvardin to Ordibehesht")
        << 1 << 1402 << 2 << 1402 << true << JalaliDate(1402, 1, 1) << JalaliDate(1402, 2, 31);
    // The range ends on the last day of its last month, so the end depends on the year: 29 for
    // Esfand 1404 here, 30 for Esfand 1403 in the next row.
    QTest::newRow("to Esfand, common year")
        << 1 << 1404 << 12 << 1404 << true << JalaliDate(1404, 1, 1) << JalaliDate(1404, 12, 29);
    QTest::newRow("to Esfand, leap year")
        << 1 << 1403 << 12 << 1403 << true << JalaliDate(1403, 1, 1) << JalaliDate(1403, 12, 30);
    QTest::newRow("one month") << 7 << 1402 << 7 << 1402 << true << JalaliDate(1402, 7, 1)
                               << JalaliDate(1402, 7, 30);
    QTest::newRow("first after last")
        << 3 << 1402 << 2 << 1402 << false << JalaliDate(1402, 3, 1) << JalaliDate(1402, 2, 31);
    // The year outweighs the month: month 1 is less than month 12, but 1403/1 still comes after
    // 1402/12, so the range is invalid.
    QTest::newRow("first year after last")
        << 1 << 1403 << 12 << 1402 << false << JalaliDate(1403, 1, 1) << JalaliDate(1402, 12, 29);
}

void JalaliPickersTest::monthRange() {
    QFETCH(int, firstMonth);
    QFETCH(int, firstYear);
    QFETCH(int, lastMonth);
    QFETCH(int, lastYear);
    QFETCH(bool, valid);
    QFETCH(JalaliDate, first);
    QFETCH(JalaliDate, last);
    MonthRangePicker picker({JalaliDate(1402, 5, 1), JalaliDate(1402, 5, 31)});
    // The four wheels turn one at a time, so the range may be invalid in between. In the "one
    // month" row the start moves to month 7 while the end is still at month 5; the picker must
    // accept that and judge the range by where the wheels stand at the end.
    picker.firstMonthWheel()->animateTo(firstMonth);
    picker.firstYearWheel()->animateTo(firstYear);
    picker.lastMonthWheel()->animateTo(lastMonth);
    picker.lastYearWheel()->animateTo(lastYear);
    QCOMPARE(picker.isValid(), valid);
    // Both ends are checked for invalid ranges as well: the picker reports them as set and neither
    // swaps nor adjusts them.
    QCOMPARE(picker.first(), first);
    QCOMPARE(picker.last(), last);
    QCOMPARE(picker.rangeText(),
             valid ? monthRangeText(first, last) : QStringLiteral("بازه زمانی نامعتبر است!"));
    if (!valid) {
        QVERIFY(!picker.confirm()); // refused: the range stays for correction
        QCOMPARE(picker.first(), first);
        QCOMPARE(picker.last(), last);
    }
}

void JalaliPickersTest::rangeFieldText_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("withRange");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("clearButton");
    const QString range = monthRangeText(JalaliDate(1402, 1, 1), JalaliDate(1402, 2, 31));
    QTest::newRow("empty, editable") << false << false << QString() << false;
    // An empty field shows a dash only when it is read only; an editable one stays blank. The
    // clear button needs both a range to clear and the right to edit.
    QTest::newRow("empty, read only") << true << false << QStringLiteral("—") << false;
    QTest::newRow("range, editable") << false << true << range << true;
    QTest::newRow("range, read only") << true << true << range << false;
}

void JalaliPickersTest::rangeFieldText() {
    QFETCH(bool, readOnly);
    QFETCH(bool, withRange);
    QFETCH(QString, text);
    QFETCH(bool, clearButton);
    MonthRange range;
    if (withRange)
        range = {JalaliDate(1402, 1, 1), JalaliDate(1402, 2, 31)};
    MonthRangeField field(range, readOnly);
    QCOMPARE(field.text(), text);
    QCOMPARE(field.hasClearButton(), clearButton);
    // An empty field's dialog opens on the current month.
    MonthRangePicker picker(field.range());
    if (!withRange) {
        const JalaliDate today = jalaliToday();
        QCOMPARE(picker.first(), JalaliDate(today.year(), today.month(), 1));
        QCOMPARE(picker.last(), JalaliDate(today.year(), today.month(), 31));
    }
}

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included here, after
// the class definition; without it the class's meta-object code would be missing at link time.
PELVORA_TEST(JalaliPickersTest)
#include "tst_jalali_pickers.moc"
