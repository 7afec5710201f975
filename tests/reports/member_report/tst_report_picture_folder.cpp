/*
 * Exercises ReportPictureFolder on real temporary folders, one case for writing pictures and one
 * for a folder path that is a symbolic link. Clean-up belongs to the first write of an object, not
 * to its construction, so the order of writes matters in the first case.
 */
#include "reports/member_report/report_picture_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace pelvora;

class ReportPictureFolderTest : public QObject {
    Q_OBJECT

private slots:
    // Owner-only folder and files, a new name each time, earlier runs' pictures removed at the first write.
    void writes() {
        QTemporaryDir root;
        const QString dir = root.filePath("pictures");
        QDir().mkpath(dir);
        // The name decides what is cleaned up: this file goes at the first write, while keep.txt
        // in the same folder survives.
        QFile earlier(dir + "/pelvora_member_report_old.png");
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.close();
        QFile other(dir + "/keep.txt");
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        ReportPictureFolder folder(dir);
        const QString first = folder.writePicture("one");
        const QString second = folder.writePicture("two");
        QVERIFY(first != second);
        QVERIFY(!QFileInfo::exists(earlier.fileName()));
        QVERIFY(QFileInfo::exists(other.fileName()));
        QVERIFY(QFileInfo::exists(first)); // this run's pictures stay
        QFile read(second);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray("two"));
        QCOMPARE(QFileInfo(dir).permissions() & 0077, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(second).permissions() & 0077, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(second).absolutePath(), QFileInfo(dir).absoluteFilePath());
    }

    void refusesALinkedFolder() {
        QTemporaryDir root;
        QDir().mkpath(root.filePath("elsewhere"));
        QVERIFY(QFile::link(root.filePath("elsewhere"), root.filePath("pictures")));
        // Construction must succeed even on a link; the refusal comes from writePicture(). The
        // link's target must still be empty afterwards, so nothing was written through it before
        // the throw.
        ReportPictureFolder folder(root.filePath("pictures"));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, folder.writePicture("x"));
        QVERIFY(QDir(root.filePath("elsewhere")).isEmpty());
    }
};

PELVORA_TEST(ReportPictureFolderTest)
#include "tst_report_picture_folder.moc"
