#pragma once

// Stand-ins for the import screen: a fund's accounts, the file dialog, and the upload.

#include "api/funds/fund_account_repository.h"
#include "core/net/api_exception.h"
#include "import/backup/backup_failure.h"
#include "import/backup/import_v1_api.h"
#include "import/screen/backup_file_picker.h"

#include <QList>

#include <optional>

namespace pelvora::testing {

class ImportAccounts : public FundAccountRepository {
public:
    QList<FundAccountRef> accounts;
    std::optional<qint64> remembered;

    QCoro::Task<QList<FundAccountRef>> fetchFundAccountRefs(FundId) override {
        QList<FundAccountRef> list = accounts;
        co_return list;
    }
    QCoro::Task<QList<FundAccount>> fetchFundAccountStatistics(FundId) override {
        co_return QList<FundAccount>{};
    }
    QCoro::Task<FundAccountDetails> fetchFundAccount(FundId, qint64) override {
        co_return FundAccountDetails{};
    }
    QCoro::Task<qint64> createFundAccount(FundAccount) override { co_return 0; }
    QCoro::Task<void> updateFundAccount(FundAccount) override { co_return; }
    QCoro::Task<void> deleteFundAccount(FundId, qint64) override { co_return; }
    QCoro::Task<void> saveCheckedFundAccounts(FundId, QList<qint64>) override { co_return; }
    std::optional<qint64> lastChosenAccountId(FundAccountCategory category, FundId) const override {
        return category == FundAccountCategory::transferPelvora1Data ? remembered : std::nullopt;
    }
    QCoro::Task<void> saveLastChosenAccountId(FundAccountCategory category, FundId, qint64 id) override {
        if (category == FundAccountCategory::transferPelvora1Data)
            remembered = id;
        co_return;
    }
    void clearFundAccountLists() override {}
};

class ScriptedPicker : public BackupFilePicker {
public:
    std::optional<PickedBackup> answer;
    std::optional<QString> refusal; // thrown as BackupFailure
    int opened = 0;

    QCoro::Task<std::optional<PickedBackup>> pickBackup(QWidget*) override {
        ++opened;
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
        uploads.append({accountId, fundId, json});
        if (failure)
            throw *failure;
        co_return;
    }
};

} // namespace pelvora::testing
