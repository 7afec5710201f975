// The access dialog: the tick rules on a copy, the all-sections flag and its invariant, the results of its
// two buttons.
#include "features/members/form/member_access_dialog.h"
#include "support/harness/kit_window.h"
#include "support/harness/metatypes.h"
#include "support/harness/spin_until.h"

#include <QCheckBox>
#include <QPushButton>
#include <QtTest>

using namespace pelvora;
using namespace pelvora::test;

// Goes from values to widgets. The first two tests call the tick rules on a FundPermissions and
// check the returned copy; dialog() clicks the real boxes and waits for the coroutine's answer;
// headerStays() lays the dialog out in a short window. The rows of a _data slot feed the slot of
// the same name, so a new column there needs a value in each row.
class TestMemberAccessDialog : public QObject {
    Q_OBJECT

private slots:
    // Write includes read, so the two boxes of a section act on one level: unticking read takes
    // readWrite down to none, while unticking write stops at read.
    void tickRules_data() {
        QTest::addColumn<AccessLevel>("before");
        QTest::addColumn<bool>("writeBox");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<AccessLevel>("after");
        QTest::newRow("read ticked") << AccessLevel::none << false << true << AccessLevel::read;
        QTest::newRow("read unticked from readWrite")
            << AccessLevel::readWrite << false << false << AccessLevel::none;
        QTest::newRow("write ticked from none")
            << AccessLevel::none << true << true << AccessLevel::readWrite;
        QTest::newRow("write unticked") << AccessLevel::readWrite << true << false << AccessLevel::read;
    }
    void tickRules() {
        QFETCH(AccessLevel, before);
        QFETCH(bool, writeBox);
        QFETCH(bool, ticked);
        FundPermissions p;
        p.loans = before;
        // The section is passed as a pointer to member, so a rule should change loans and nothing
        // else; deposits, left at none, stands for the other sections.
        const FundPermissions out = writeBox ? withWriteBox(p, &FundPermissions::loans, ticked)
                                             : withReadBox(p, &FundPermissions::loans, ticked);
        QTEST(out.loans, "after");
        QCOMPARE(out.deposits, AccessLevel::none);
    }

    // `a` on sets every section readWrite; off leaves every section none (the old levels are not restored).
    void allSections_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<AccessLevel>("every");
        QTest::newRow("on") << true << AccessLevel::readWrite;
        QTest::newRow("off") << false << AccessLevel::none;
    }
    void allSections() {
        QFETCH(bool, on);
        QFETCH(AccessLevel, every);
        FundPermissions p;
        // read is a level that neither row expects, so a section the rule skipped would fail in
        // the loop below.
        p.members = AccessLevel::read;
        const FundPermissions out = withAllSections(p, on);
        QCOMPARE(out.all, on);
        for (const AccessSectionRow& row : accessSectionRows())
            QCOMPARE(out.*row.level, every);
        // While `a` is set the section boxes change nothing.
        if (on)
            QCOMPARE(withReadBox(out, &FundPermissions::members, false), out);
    }

    void dialog_data() {
        QTest::addColumn<bool>("startAll");
        QTest::addColumn<QString>("clicks"); // "all", "read3", "write3"
        QTest::addColumn<bool>("confirm");
        QTest::newRow("a set: boxes ticked and disabled") << true << "" << true;
        QTest::newRow("untick a") << true << "all" << true;
        QTest::newRow("tick write of members") << false << "write3" << true;
        QTest::newRow("cancel after changes") << false << "write3" << false;
        QTest::newRow("confirm without change") << false << "" << true;
    }
    void dialog() {
        QFETCH(bool, startAll);
        QFETCH(QString, clicks);
        QFETCH(bool, confirm);
        KitWindow kit;
        FundPermissions input;
        input.requests = AccessLevel::read;
        if (startAll)
            input = makeFundPermissions(true);
        // Two layers: the outer optional says the dialog has finished, the inner one holds its
        // answer. Cancel gives a set outer and an empty inner, which a single optional could not
        // tell from still waiting.
        std::optional<std::optional<FundPermissions>> answer;
        auto asking = showDialog<MemberAccessDialog>(kit.window->centralWidget(),
                                                     [input] { return new MemberAccessDialog(input); });
        // This coroutine captures by reference, and a lambda's captures live in the closure, not
        // in the coroutine frame; the named local keeps the closure alive until the answer is in.
        auto waiter = [&answer](QCoro::Task<std::optional<FundPermissions>> task) -> QCoro::Task<void> {
            answer = co_await std::move(task);
        };
        auto waiting = waiter(std::move(asking));
        KitWindow::settle();
        auto* dialog = qobject_cast<MemberAccessDialog*>(kit.topContent());
        QVERIFY(dialog);
        if (startAll)
            for (int i = 0; i < 9; ++i)
                QVERIFY(dialog->readBox(i)->isChecked() && !dialog->readBox(i)->isEnabled() &&
                        dialog->writeBox(i)->isChecked());
        if (clicks == "all")
            dialog->allBox()->click();
        if (clicks == "write3")
            dialog->writeBox(3)->click();
        if (confirm)
            dialog->confirmButton()->click();
        else
            dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
        QVERIFY(spinUntil([&] { return answer.has_value(); }));
        QCOMPARE(answer->has_value(), confirm);
        if (!confirm)
            return;
        const FundPermissions& out = **answer;
        if (clicks == "all") {
            // Unticking `a` leaves the sections at none, so the answer equals a set built without
            // the flag.
            QCOMPARE(out, makeFundPermissions(false));
        } else if (clicks == "write3") {
            QCOMPARE(out.members, AccessLevel::readWrite);
            // Ticking write took members from none to readWrite, so the read box of the same row
            // has to show a tick although nobody clicked it.
            QVERIFY(dialog->readBox(3)->isChecked());
        } else {
            QCOMPARE(out, input);
        }
    }

    // However short the window, the header row stays in view above the scrolling rows.
    void headerStays() {
        KitWindow kit(QSize(700, 360));
        auto* dialog = new MemberAccessDialog(FundPermissions{});
        kit.navigator->pushRoute(dialog, RouteOptions::overlay());
        KitWindow::settle();
        QVERIFY(dialog->headerRow()->isVisible());
        // geometry() is relative to the parent widget, so a negative top would mean the row had
        // slid up past its parent's edge.
        QVERIFY(dialog->headerRow()->geometry().top() >= 0);
    }
};

PELVORA_TEST(TestMemberAccessDialog)
#include "tst_member_access_dialog.moc"
