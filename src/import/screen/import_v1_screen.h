#pragma once

#include "model/funds/fund_account_ref.h"
#include "ui_kit/fields/account_dropdown_field.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;

namespace pelvora {

class AccountDropdownField;
class ImportUpload;
class Route;
class AsyncButton;
class BackupFilePicker;
class CheckboxRow;
class ImportV1Service;
class Navigator;

struct ImportV1UseCases {
    std::shared_ptr<ImportV1Service> service;
    AccountDropdownUseCases accounts; // the account every transferred amount is booked on
    // None when no ImportV1Service is registered or it has no backup key; else it and the account field's
    // (a DiError without a FundAccountRepository).
    static std::optional<ImportV1UseCases> fromContainer();
};

// Taking a fund's data over from a first-generation backup: the conditions, the account every transferred
// amount is booked on, their acceptance, then the file, its conversion, a confirmation and the upload. It
// closes with true once the server accepted the upload.
class ImportV1Screen : public QWidget {
    Q_OBJECT
public:
    using Result = bool; // true: the server accepted the upload

    ImportV1Screen(qint64 fundId, QString fundName, ImportV1UseCases useCases,
                   std::shared_ptr<BackupFilePicker> picker, QWidget* parent = nullptr);

    AccountDropdownField* accountField() const { return accountField_; }
    CheckboxRow* acceptRow() const { return acceptRow_; }
    AsyncButton* uploadButton() const { return upload_; }
    bool isBusy() const { return busy_; }

    // The upload button's action.
    QCoro::Task<void> pickAndImportBackup();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitCard(int viewportWidth);
    void setAccount(std::optional<FundAccountRef> account);
    void setAccepted(bool accepted);
    void setBusy(bool busy);
    void updateControls();

    qint64 fundId_;
    QString fundName_;
    std::shared_ptr<ImportV1Service> service_;
    std::shared_ptr<BackupFilePicker> picker_;
    std::optional<FundAccountRef> account_;
    bool accepted_ = false;
    bool busy_ = false;
    QWidget* viewport_ = nullptr;
    QWidget* card_ = nullptr;
    QList<QLabel*> conditionRows_;
    AccountDropdownField* accountField_ = nullptr;
    CheckboxRow* acceptRow_ = nullptr;
    AsyncButton* upload_ = nullptr;
};

// The upload's progress dialog, with "انصراف" until the server's answer begins.
QPointer<Route> showUploadProgress(const QWidget* context, const std::shared_ptr<ImportUpload>& upload);

// The page the fund settings open for the import: the screen with the program's services, or, where the
// backup key is not set, a page saying that the import is not set up on this computer and why.
QWidget* makeImportV1Page(qint64 fundId, const QString& fundName);

// Why the import is not set up, for the key setting read (PELVORA_BACKUP_KEY): missing, or not a key.
QString importNotSetUpText(const QString& keySetting);
// The page of makeImportV1Page without a key: the title bar, importNotSetUpText and the bottom bar.
QWidget* makeImportNotSetUpPage(const QString& keySetting);

// Pushes makeImportV1Page on `navigator`: the screen's result, or none from the page without a key.
QCoro::Task<std::optional<bool>> openImportV1Page(Navigator* navigator, qint64 fundId, QString fundName);

} // namespace pelvora
