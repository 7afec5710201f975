#pragma once

#include <QTemporaryDir>

namespace pelvora::test {

// A fresh per-user data folder for one test: sets PELVORA_DATA_DIR while it lives.
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_;
};

} // namespace pelvora::test
