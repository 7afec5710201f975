/*
 * Runs a coroutine that awaits a modal dialog, ends that dialog from outside in nine ways, and
 * checks what the coroutine saw. A helper coroutine starts the wait and writes its outcome to a
 * record shared with the test. The test body acts on the dialog, then spins the event loop until
 * the record says the coroutine resumed. Guarded pointers show at the end whether the dialog is
 * really gone.
 */
#include "support/harness/kit_window.h"
#include "support/harness/spin_until.h"
#include "ui_kit/dialogs/modal_dialog.h"

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <stdexcept>

using namespace pelvora;
using pelvora::test::KitWindow;
using pelvora::test::spinUntil;

namespace {

// What the awaiting coroutine saw once it resumed.
struct ModalAnswer {
    // Written last by the coroutine, so once it is true, `value` and `error` are final.
    bool resumed = false;
    std::optional<QString> value;
    QString error;
};

// A dialog over `window` with a field whose text is the dialog's answer.
QDialog* answeringDialog(QWidget* window, const QString& typed) {
    auto* dialog = new QDialog(window);
    auto* field = new QLineEdit(typed, dialog);
    (new QVBoxLayout(dialog))->addWidget(field);
    return dialog;
}

// The parameters are taken by value because they live on in the coroutine frame across the
// suspension. The shared record stays valid whichever of the coroutine and the test finishes
// first.
QCoro::Task<void> awaitAnswer(QDialog* dialog, QObject* asker, bool readThrows,
                              std::shared_ptr<ModalAnswer> answer) {
    std::function<std::optional<QString>(QDialog&)> read = [readThrows](QDialog& d) {
        // Stands in for a form that cannot be read; the exception should come out of the co_await
        // below.
        if (readThrows)
            throw std::runtime_error("unreadable");
        return std::optional<QString>(d.findChild<QLineEdit*>()->text());
    };
    auto asking = awaitModalDialog<QString, QDialog>(dialog, std::move(read), asker);
    try {
        // If the await throws, this assignment does not happen and `value` stays empty.
        answer->value = co_await std::move(asking);
    } catch (const std::exception& e) {
        answer->error = QString::fromUtf8(e.what());
    }
    // Placed after the try block so that both the normal and the throwing path reach it.
    answer->resumed = true;
}

enum class DialogEnding { accept, reject, escape, closeWindow, deleteDialog, deleteParent, deleteAsker };

} // namespace

// Lets the enum travel through the data table's QVariant cells. The macro has to stand at global
// scope, hence after the unnamed namespace.
Q_DECLARE_METATYPE(DialogEnding)

class ModalDialogTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    // However the dialog ends, the awaiting coroutine resumes, with the answer only when it was accepted,
    // and no dialog is left behind; a dialog deleted on close (the fault of a queued resume) too.
    void resumesWhateverEndsTheDialog_data() {
        QTest::addColumn<DialogEnding>("ending");
        QTest::addColumn<bool>("deleteOnClose");
        QTest::addColumn<bool>("answered");
        QTest::newRow("accepted") << DialogEnding::accept << false << true;
        QTest::newRow("accepted, deleted on close") << DialogEnding::accept << true << true;
        QTest::newRow("rejected") << DialogEnding::reject << false << false;
        QTest::newRow("rejected, deleted on close") << DialogEnding::reject << true << false;
        QTest::newRow("Esc") << DialogEnding::escape << false << false;
        QTest::newRow("window closed") << DialogEnding::closeWindow << true << false;
        QTest::newRow("dialog deleted") << DialogEnding::deleteDialog << false << false;
        QTest::newRow("parent deleted") << DialogEnding::deleteParent << false << false;
        QTest::newRow("asker deleted") << DialogEnding::deleteAsker << false << false;
    }
    void resumesWhateverEndsTheDialog() {
        QFETCH(DialogEnding, ending);
        QFETCH(bool, deleteOnClose);
        QFETCH(bool, answered);
        KitWindow kit;
        // A window of its own under the kit's window, so the parent can be deleted while the kit
        // lives on.
        auto* parent = new QWidget(kit.window.get(), Qt::Window);
        parent->show();
        // The asker has no parent, so the test owns it. The guarded pointer turns null if a case
        // deletes it, which makes the final delete harmless.
        QPointer<QObject> asker = new QObject;
        QPointer<QDialog> dialog = answeringDialog(parent, QStringLiteral("fund-1402.xlsx"));
        dialog->setAttribute(Qt::WA_DeleteOnClose, deleteOnClose);
        auto answer = std::make_shared<ModalAnswer>();
        // The coroutine runs inside this call up to its first suspension, so the dialog must
        // already be open when the checks below run.
        auto waiting = awaitAnswer(dialog, asker, false, answer);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QVERIFY(!answer->resumed);

        switch (ending) {
        case DialogEnding::accept:
            dialog->accept();
            break;
        case DialogEnding::reject:
            dialog->reject();
            break;
        case DialogEnding::escape:
            // The line edit has no use for Esc, so the key travels up to the dialog, which rejects
            // itself.
            QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Escape);
            break;
        case DialogEnding::closeWindow:
            dialog->close();
            break;
        case DialogEnding::deleteDialog:
            delete dialog;
            break;
        case DialogEnding::deleteParent:
            // Takes the dialog along, since it is a child of this window.
            delete parent;
            break;
        case DialogEnding::deleteAsker:
            // Leaves the dialog itself untouched, yet the checks below expect it to be gone as
            // well.
            delete asker;
            break;
        }
        QVERIFY(spinUntil([&] { return answer->resumed; }, 5000));
        QCOMPARE(answer->value,
                 answered ? std::optional<QString>(QStringLiteral("fund-1402.xlsx")) : std::nullopt);
        QVERIFY(answer->error.isEmpty());
        // Deletion on close is deferred to the event loop, so the pointer is checked after
        // settling.
        KitWindow::settle();
        QVERIFY(!dialog);
        delete asker;
    }

    // A failing read is thrown from the await, after the dialog closed.
    void readFailureReachesTheAwait() {
        KitWindow kit;
        // Accepted below, because the answer is read just for an accepted dialog; the empty text
        // plays no part.
        QPointer<QDialog> dialog = answeringDialog(kit.window.get(), QString());
        auto answer = std::make_shared<ModalAnswer>();
        auto waiting = awaitAnswer(dialog, nullptr, true, answer);
        dialog->accept();
        QVERIFY(spinUntil([&] { return answer->resumed; }, 5000));
        QCOMPARE(answer->error, QStringLiteral("unreadable"));
        QVERIFY(!answer->value);
        KitWindow::settle();
        QVERIFY(!dialog);
    }
};

PELVORA_TEST(ModalDialogTest)
#include "tst_modal_dialog.moc"
