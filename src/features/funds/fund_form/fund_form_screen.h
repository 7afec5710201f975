#pragma once

#include "api/funds/fund_use_cases.h"
#include "features/funds/fund_form/fund_form_body.h"
#include "ui_kit/forms/record_form_page.h"

#include <array>
#include <memory>
#include <optional>

namespace pelvora {

class CachedFileClient;

struct FundFormUseCases {
    GetFundUseCase getFund;
    SaveFundUseCase saveFund;
    UploadFundLogoUseCase uploadLogo;
    DeleteFundLogoUseCase deleteLogo;
    std::shared_ptr<CachedFileClient> logos = nullptr; // the stored logo; null: only a picked one shows
    static FundFormUseCases fromContainer();
};

// The fund the form is opened on (none: a new fund), and the read-only term.
struct FundFormArgs {
    std::optional<qint64> fundId;
    bool readOnly = false;
};

// The one-line text fields of the fund form, in the order of the form.
enum class FundFormLine { name, identifier, landline, fax, email, address, postalCode };

// Creates a fund (no id), edits one, or shows one read-only, on the form skeleton. The logo is uploaded or
// deleted at once through its field; saving sends the form with PUT (an existing fund) or POST. The route
// closes with a std::shared_ptr<Fund>: the saved fund, or on the back action a fund holding only the changed
// logo (empty name, id 0) when an existing fund's logo changed; else without a value.
//
// Its result is the saved fund, or the fund with only its new logo (an empty name); null: closed without
// a change.
class FundFormScreen
    : public RecordFormPage<FundFormUseCases, FundFormArgs, std::shared_ptr<Fund>, std::shared_ptr<Fund>> {
    Q_OBJECT
public:
    FundFormScreen(FundFormUseCases useCases, std::optional<qint64> fundId, bool readOnly,
                   QWidget* parent = nullptr);

    const FundFormLogo& logoBytes() const { return logoBytes_; }
    QLineEdit* textField(FundFormLine line) const { return lines_[static_cast<int>(line)].edit; }
    FormField* formField(FundFormLine line) const { return lines_[static_cast<int>(line)].field; }
    MultiLineEdit* descriptionField() const { return description_; }
    JalaliDateField* dateField() const { return date_; }
    ImageUploadField* logoField() const { return logo_; }
    FundFormTexts texts() const;

    // The logo field's change: the bytes that saving and the back action send.
    void onLogoChanged(std::optional<QByteArray> bytes);

protected:
    QCoro::Task<std::shared_ptr<Fund>> fetchRecord() override;
    void fillRecord(const std::shared_ptr<Fund>& fund) override;
    QCoro::Task<void> save() override;
    bool leaveForm() override;

private:
    void buildLogo();
    void buildFields();
    QLineEdit* addLine(FundFormLine line, const QString& objectName, const QString& label, int maxLength,
                       bool required = false);
    QLineEdit* edit(FundFormLine line) const { return textField(line); }
    FormField* field(FundFormLine line) const { return formField(line); }

    FundFormLogo logoBytes_ = QByteArray();
    struct Line {
        QLineEdit* edit = nullptr;
        FormField* field = nullptr;
    };
    std::array<Line, 7> lines_;
    MultiLineEdit* description_ = nullptr;
    JalaliDateField* date_ = nullptr;
    ImageUploadField* logo_ = nullptr;
};

} // namespace pelvora
