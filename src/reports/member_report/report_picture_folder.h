#pragma once

#include <QByteArray>
#include <QString>

namespace pelvora {

// Where the member report pictures are written for the system viewer: a folder of the user's own (0700)
// below the per-user data folder, never the shared temporary folder, where another local user could plant a
// link under a fixed name. Each picture gets a new name; the pictures of an earlier run of the program are
// removed at the first write of this one (a viewer may still show the latest of this run).
class ReportPictureFolder {
public:
    explicit ReportPictureFolder(QString dir);

    // Writes the bytes (QSaveFile, owner-only) and returns the file's path. Throws std::runtime_error when
    // the folder cannot be made private or the file cannot be written.
    QString writePicture(const QByteArray& png);

    const QString& dir() const { return dir_; }

private:
    void removeEarlierPictures();

    QString dir_;
    bool cleaned_ = false;
};

// The folder below the configured per-user data folder.
QString defaultReportPictureDir();

} // namespace pelvora
