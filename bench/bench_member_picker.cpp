// The member picker holding 1,000, 10,000 and 100,000 members (shown, 384 by 576): a tap on a row of the
// one-member picker (the choice moves from one row to another) and "همه" of the several-members picker
// (every member chosen, then none), each beside a bare QListView of the same names (rows of one height)
// selecting one row (bench_list_floor.h: a bare model and delegate drawing each row's radio mark, its name
// and its membership number, each text laid out once, on Fusion).
// Each is the median of 9, with the frame it paints; the picker's should stay flat in the members held and
// within 3 times the bare selection.

#include "bench_goal.h"
#include "bench_list_floor.h"
#include "features/members/picker/member_picker_dialog.h"
#include "features/members/picker/member_picker_state.h"
#include "large_demo_fund.h"
#include "ui_kit/lists/paged_rows_view.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QMainWindow>

#include <cstdio>
#include <memory>

using namespace pelvora;
using namespace pelvora::bench;

namespace {

QList<MemberBrief> pickerMembers(int n) {
    const QStringList firsts{"علی", "محمد", "زهرا", "فاطمه", "حسین", "مریم", "رضا", "سارا"};
    QList<MemberBrief> members;
    members.reserve(n);
    for (int i = 0; i < n; ++i)
        members.append(makeMemberBrief(
            i + 1, PersonName{firsts[i % firsts.size()], QStringLiteral("رضایی %1").arg(i)}, {i + 1}));
    return members;
}

// The picker in a window, with every member received.
struct ShownPicker {
    QMainWindow window;
    MemberPicker* picker = nullptr;

    ShownPicker(const QList<MemberBrief>& members, bool single) {
        MemberPickerOptions options;
        options.title = QStringLiteral("اعضا");
        options.fundId = 1;
        options.single = single;
        options.offerAll = !single;
        options.members.watchSummary =
            [members](FundId, MemberSummaryFilter,
                      StreamListener<QList<MemberBrief>> listen) -> QCoro::Task<void> {
            listen(members);
            co_return;
        };
        picker = new MemberPicker(options);
        window.setCentralWidget(picker);
        window.resize(384, 576);
        window.show();
        waitFor([this] { return picker->state().loaded(); });
        settleEvents();
    }
    void step(const std::function<void()>& change) {
        change();
        settleEvents();
        picker->listView()->viewport()->repaint();
    }
};

// The bare list (bench_list_floor.h): the same names, one row selected per step.
struct BareSelection {
    BareRowsView rows{QSize(384, 576)};
    int next = 0;

    explicit BareSelection(const QList<MemberBrief>& members) {
        QStringList names, numbers;
        names.reserve(members.size());
        numbers.reserve(members.size());
        for (const MemberBrief& m : members) {
            names << memberFullName(m);
            numbers << QStringLiteral("شماره عضویت ") + QString::number(m.membershipNumber);
        }
        rows.model().marked = true;
        rows.model().append(names, numbers);
        rows.repaint();
    }
    void select() {
        rows.view().selectionModel()->select(rows.model().index(next++ % 2),
                                             QItemSelectionModel::ClearAndSelect);
        rows.repaint();
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    prepareListBench();
    quietQtMessages();
    std::printf("%-30s %8s %10s %10s %8s\n", "step", "members", "picker", "bare", "ratio");
    double tapFirst = 0, tapLast = 0, bareLast = 0, allLast = 0;
    for (int n : {1000, 10000, 100000}) {
        const QList<MemberBrief> members = pickerMembers(n);
        BareSelection bare(members);
        const double bareMs = medianMs(9, [&] { bare.select(); });
        double tapMs = 0, allMs = 0;
        {
            ShownPicker one(members, true);
            int row = 0;
            tapMs = medianMs(9, [&] { one.step([&] { one.picker->tapRow(row++ % 2); }); });
        }
        {
            ShownPicker several(members, false);
            allMs = medianMs(9, [&] { several.step([&] { several.picker->toggleAllMembers(); }); });
        }
        std::printf("%-30s %8d %8.3fms %8.3fms %8.2f\n", "tap (one member)", n, tapMs, bareMs,
                    ratio(tapMs, bareMs));
        std::printf("%-30s %8d %8.3fms %8.3fms %8.2f\n", "\"همه\" (several members)", n, allMs, bareMs,
                    ratio(allMs, bareMs));
        if (n == 1000)
            tapFirst = tapMs;
        tapLast = tapMs;
        bareLast = bareMs;
        allLast = allMs;
    }
    printGoal("picker tap at 100,000 members / bare selection", tapLast, bareLast, "ms", 3);
    printGoal("picker \"all\" at 100,000 members / bare selection", allLast, bareLast, "ms", 3);
    printGoal("picker tap, 100,000 members / 1,000 (flat)", tapLast, tapFirst, "ms", 1.5);
    return 0;
}
