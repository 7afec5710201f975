/*
 * Gives import code scripted results in place of a real file dialog and a real upload, and keeps a
 * trace of the calls. A test sets the result or the failure first, runs the code, then reads the
 * trace.
 */
#pragma once

// Stand-ins for the import screen: the file dialog and the upload (its accounts: the shared account fake).

#include "core/net/api_exception.h"
#include "import/backup/backup_failure.h"
#include "import/backup/import_v1_api.h"
#include "import/screen/backup_file_picker.h"

#include <QList>

#include <optional>

namespace pelvora::testing {

class ScriptedPicker : public BackupFilePicker {
public:
    std::optional<PickedBackup> answer;
    std::optional<QString> refusal; // thrown as BackupFailure
    int opened = 0;

    QCoro::Task<std::optional<PickedBackup>> pickBackup(QWidget*) override {
        ++opened;
        // A refusal wins over an answer when both are set, and the opening is counted either way.
        if (refusal)
            throw BackupFailure(*refusal);
        std::optional<PickedBackup> picked = answer;
        co_return picked;
    }
};

class RecordingImportRepository : public ImportV1Repository {
public:
    struct Upload {
        qint64 accountId;
        qint64 fundId;
        QByteArray json;
    };
    QList<Upload> uploads;
    std::optional<ApiException> failure;

    QCoro::Task<void> uploadImportedData(qint64 accountId, qint64 fundId, QByteArray json,
                                         std::shared_ptr<ImportUpload>) override {
        // Recorded before the failure is thrown, so a refused upload still shows up in uploads.
        uploads.append({accountId, fundId, json});
        if (failure)
            throw *failure;
        co_return;
    }
};

} // namespace pelvora::testing
