// A whole list in the paged rows view: a new look (restyleRows, a picker's tick) repaints the rows without
// measuring any of them again; new contents (refreshRows) measure every row. Either way the mark on screen
// follows.
#include "support/harness/kit_window.h"
#include "support/harness/model_checks.h"
#include "ui_kit/lists/expandable_list_row.h"
#include "ui_kit/lists/paged_rows_view.h"
#include "ui_kit/lists/whole_list_model.h"

#include <QImage>
#include <QTest>

using namespace pelvora;
using pelvora::test::KitWindow;

namespace {

// The kit's row, counting the rows the view measures.
class MeasureCountingRow : public ExpandableListRow {
public:
    using ExpandableListRow::ExpandableListRow;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        ++measured;
        return ExpandableListRow::sizeHint(option, index);
    }
    mutable int measured = 0;
};

} // namespace

class WholeListModelTest : public QObject {
    Q_OBJECT
private slots:
    void newLookOrNewContents_data();
    void newLookOrNewContents();
};

void WholeListModelTest::newLookOrNewContents_data() {
    QTest::addColumn<bool>("lookOnly");
    QTest::addColumn<int>("measured");
    QTest::newRow("restyle: nothing measured") << true << 0;
    QTest::newRow("refresh: every row measured") << false << 2000;
}

void WholeListModelTest::newLookOrNewContents() {
    QFETCH(bool, lookOnly);
    QFETCH(int, measured);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    constexpr int rows = 2000;
    int chosen = 0;
    WholeListModel model;
    test::checkModelThroughout(&model);
    PagedRowsView view;
    auto* delegate = new MeasureCountingRow(&view);
    view.setRowDelegate(delegate);
    view.setModel(&model);
    model.setRows(rows, [&chosen](int row, bool) {
        ListRowContent content;
        content.key = QString::number(row);
        content.mark = row == chosen ? RowMark::radioChecked : RowMark::radio;
        content.cells = {RowCell(QStringLiteral("عضو %1").arg(row))};
        return content;
    });
    view.resize(400, 300);
    view.show();
    KitWindow::settle();
    const auto markOfFirstRow = [&] {
        const QRect row = view.visualRect(model.index(0, 0));
        return view.viewport()->grab(ExpandableListRow::markRect(row, model.rowContent(0), true)).toImage();
    };
    const QImage checked = markOfFirstRow();
    QVERIFY(!checked.isNull());
    const int heightBefore = view.contentHeight();

    delegate->measured = 0;
    chosen = 1; // the first row loses its mark
    if (lookOnly)
        model.restyleRows();
    else
        model.refreshRows();
    KitWindow::settle();
    QCOMPARE(delegate->measured, measured);
    QCOMPARE(view.contentHeight(), heightBefore);
    QVERIFY(markOfFirstRow() != checked);
}

PELVORA_TEST(WholeListModelTest)
#include "tst_whole_list_model.moc"
