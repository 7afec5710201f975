#pragma once

#include "api/funds/fund_use_cases.h"
#include "features/funds/fund_form/fund_form_body.h"
#include "ui_kit/fields/image_upload_field.h"
#include "ui_kit/forms/multi_line_field.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QLineEdit;
class QScrollArea;

namespace pelvora {

class AsyncButton;
class FormField;
class FormValidator;
class JalaliDateField;
class ResponsiveGrid;

struct FundFormUseCases {
    GetFundUseCase getFund;
    SaveFundUseCase saveFund;
    UploadFundLogoUseCase uploadLogo;
    DeleteFundLogoUseCase deleteLogo;
    static FundFormUseCases fromContainer();
};

// The one-line text fields of the fund form, in the order of the form.
enum class FundFormLine { name, identifier, landline, fax, email, address, postalCode };

// Creates a fund (no id), edits one, or shows one read-only. The logo is uploaded or deleted at once through
// its field; saving sends the form with PUT (an existing fund) or POST. The route closes with a
// std::shared_ptr<Fund>: the saved fund, or on the back action a fund holding only the changed logo (empty
// name, id 0) when an existing fund's logo changed; else without a value. Back does nothing while saving or
// while the logo field is busy.
class FundFormScreen : public QWidget {
    Q_OBJECT
public:
    // The saved fund, or the fund with only its new logo (an empty name); null: closed without a change.
    using Result = std::shared_ptr<Fund>;
    FundFormScreen(FundFormUseCases useCases, std::optional<qint64> fundId, bool readOnly,
                   QWidget* parent = nullptr);
    ~FundFormScreen() override;

    FundFormMode mode() const { return mode_; }
    QString title() const;
    bool isSaving() const { return saving_; }
    bool isDataReady() const { return dataReady_; }
    UploaderStatus logoStatus() const { return logoStatus_; }
    const FundFormLogo& logoBytes() const { return logoBytes_; }
    QLineEdit* textField(FundFormLine line) const { return lines_[static_cast<int>(line)].edit; }
    FormField* formField(FundFormLine line) const { return lines_[static_cast<int>(line)].field; }
    MultiLineEdit* descriptionField() const { return description_; }
    JalaliDateField* dateField() const { return date_; }
    // Null in view mode.
    AsyncButton* saveButton() const { return save_; }
    ImageUploadField* logoField() const { return logo_; }
    FundFormTexts texts() const;

    // The logo field's callbacks.
    void onLogoStatus(UploaderStatus status);
    void onLogoChanged(std::optional<QByteArray> bytes);

    void fillFundForm(const Fund& fund);
    QCoro::Task<std::shared_ptr<Fund>> loadFundForm();
    QCoro::Task<void> saveFundForm();
    // The back action; false when the screen stays (it may close itself with its result).
    bool closeFundForm();

protected:
    // Enter that no field took (a multi-line field keeps it) presses the save button.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildForm();
    void addAuditLines(const Fund& fund);
    void updateButton();
    QLineEdit* addLine(FundFormLine line, const QString& objectName, const QString& label, int maxLength,
                       QWidget* parent);
    QLineEdit* edit(FundFormLine line) const { return textField(line); }
    FormField* field(FundFormLine line) const { return formField(line); }

    FundFormUseCases useCases_;
    std::optional<qint64> fundId_;
    FundFormMode mode_;
    FundFormLogo logoBytes_ = QByteArray();
    bool dataReady_ = false;
    bool saving_ = false;
    UploaderStatus logoStatus_ = UploaderStatus::idle;
    std::unique_ptr<FormValidator> validator_;
    struct Line {
        QLineEdit* edit = nullptr;
        FormField* field = nullptr;
    };
    std::array<Line, 7> lines_;
    MultiLineEdit* description_ = nullptr;
    JalaliDateField* date_ = nullptr;
    ImageUploadField* logo_ = nullptr;
    AsyncButton* save_ = nullptr;
    QScrollArea* form_ = nullptr;
    ResponsiveGrid* grid_ = nullptr;
    QList<QPointer<QWidget>> auditLines_;
};

} // namespace pelvora
