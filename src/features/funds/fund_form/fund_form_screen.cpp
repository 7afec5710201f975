/*
 * Runs the fund form on top of RecordFormPage. The constructor fixes the mode from the fund id and
 * the read-only flag, then builds the logo and the fields. fillRecord() puts a fetched fund into
 * them; on saving, texts() reads them back and fundFormBody() makes the fund that is sent and also
 * returned as the result. The logo takes its own path: its field uploads or deletes at once, and
 * logoBytes_ keeps the outcome for save() and leaveForm().
 */
#include "features/funds/fund_form/fund_form_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/date_text.h"
#include "core/l10n/validators.h"
#include "model/funds/fund_validators.h"
#include "ui_kit/elements/cached_remote_image.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <tuple>

namespace pelvora {

namespace {

constexpr int fundDescriptionMaxLength = 2046;

FormPage::Options fundFormOptions(const FundFormArgs& args) {
    const FormMode mode = formModeOf(args.fundId.has_value(), args.readOnly);
    QString title;
    switch (mode) {
    case FormMode::create:
        title = QStringLiteral("ایجـاد صندوق");
        break;
    case FormMode::edit:
        title = QStringLiteral("ویرایش صندوق");
        break;
    case FormMode::view:
        title = QStringLiteral("درباره صندوق");
        break;
    }
    return recordFormOptions(mode, title, std::nullopt, QStringLiteral("ایجـاد"));
}

} // namespace

FundFormUseCases FundFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetFundUseCase>(), *c.get<SaveFundUseCase>(), *c.get<UploadFundLogoUseCase>(),
            *c.get<DeleteFundLogoUseCase>(), PictureSources::fromContainer().files};
}

FundFormScreen::FundFormScreen(FundFormUseCases useCases, std::optional<qint64> fundId, bool readOnly,
                               QWidget* parent)
    : RecordFormPage(std::move(useCases), {fundId, readOnly}, &fundFormOptions, parent) {
    setObjectName(QStringLiteral("fundFormScreen"));
    buildLogo();
    buildFields();
    // Comes last because fillRecord() writes through the field pointers, which are null until
    // buildLogo() and buildFields() have run.
    start();
}

void FundFormScreen::buildLogo() {
    ImageUploadField::Options logo;
    logo.label = QStringLiteral("لوگو");
    logo.readOnly = isReadOnly();
    logo.allowLeaveWhileBusy = isNew();
    // The callbacks may fire after an upload that outlasts the screen. The QPointer turns null
    // when the screen is destroyed, so a late call does nothing.
    QPointer<FundFormScreen> self(this);
    logo.onStatus = [self](UploaderStatus status) {
        if (self)
            self->setUploaderStatus(status);
    };
    logo.onChange = [self](std::optional<QByteArray> bytes) {
        if (self)
            self->onLogoChanged(std::move(bytes));
    };
    const UploadFundLogoUseCase upload = useCases_.uploadLogo;
    const std::optional<qint64> fundId = args_.fundId;
    logo.upload = [upload, fundId](QByteArray picked) -> QCoro::Task<QByteArray> {
        // Captures live in the lambda object, not in the coroutine frame. The local copy keeps the
        // use case alive while the upload is suspended, even if the lambda is gone by then; the
        // removal below does the same.
        const UploadFundLogoUseCase uploading = upload;
        auto sending = uploading(std::move(picked), fundId);
        QByteArray shrunk = co_await std::move(sending);
        co_return shrunk;
    };
    // Deleting needs a fund id, so a new fund's logo field gets no remove call.
    if (args_.fundId) {
        const DeleteFundLogoUseCase remove = useCases_.deleteLogo;
        const qint64 id = *args_.fundId;
        logo.remove = [remove, id]() -> QCoro::Task<void> {
            const DeleteFundLogoUseCase removing = remove;
            auto deleting = removing(FundId(id));
            co_await std::move(deleting);
        };
    }
    logo_ = new ImageUploadField(logo, nullptr, useCases_.logos, formBody());
    logo_->setObjectName(QStringLiteral("logo"));
    formColumn()->addWidget(logo_, 0, Qt::AlignHCenter);
    lockWhileSaving(logo_);
}

QLineEdit* FundFormScreen::addLine(FundFormLine line, const QString& objectName, const QString& label,
                                   int maxLength, bool required) {
    QLineEdit* edit = makeLineEdit(objectName, maxLength, !isReadOnly());
    // The enum value is the index, so fax is slot 3. A new FundFormLine needs a larger `lines_`
    // array, and edit() and field() give null for a line until it has been added here.
    lines_[static_cast<int>(line)] = {edit, addField(label, edit, required)};
    return edit;
}

void FundFormScreen::buildFields() {
    const bool readOnly = isReadOnly();
    ResponsiveGrid* grid = this->grid();

    QLineEdit* name =
        addLine(FundFormLine::name, QStringLiteral("name"), QStringLiteral("نام صندوق"), 63, true);
    theme::setPlainDigitsFont(name);
    field(FundFormLine::name)->setValidator([name] { return validateFundName(typedValue(name->text())); });
    grid->addWidget(field(FundFormLine::name));

    QLineEdit* identifier =
        addLine(FundFormLine::identifier, QStringLiteral("identifier"), QStringLiteral("شناسه"), 31);
    theme::setPlainDigitsFont(identifier);
    identifier->setLayoutDirection(Qt::LeftToRight);
    if (!readOnly)
        identifier->setPlaceholderText(
            QStringLiteral("اگر می‌خواهید صندوق قابل جست‌وجو باشد."));
    field(FundFormLine::identifier)->setValidator([identifier] {
        return validateFundIdentifier(typedValue(identifier->text()), true);
    });
    grid->addWidget(field(FundFormLine::identifier));

    date_ = new JalaliDateField({QStringLiteral("تاریخ تاسیس"), false, readOnly, true}, formBody());
    date_->setObjectName(QStringLiteral("establishmentDate"));
    grid->addWidget(date_);

    // The two phone numbers share one cell.
    auto* phones = new QWidget(formBody());
    auto* phoneRow = new QHBoxLayout(phones);
    phoneRow->setContentsMargins(0, 0, 0, 0);
    phoneRow->setSpacing(12);
    // One validator, owned by the screen, serves both phone numbers and the postal code. It lets
    // through ASCII digits and the empty text, so these fields can be left blank.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (const auto& [line, key, label] :
         {std::tuple{FundFormLine::landline, QStringLiteral("landline"), QStringLiteral("تلفن ثابت")},
          std::tuple{FundFormLine::fax, QStringLiteral("fax"), QStringLiteral("فکس")}}) {
        QLineEdit* edit = addLine(line, key, label, 15);
        if (!readOnly)
            edit->setValidator(digits);
        edit->setLayoutDirection(Qt::LeftToRight);
        phoneRow->addWidget(field(line), 1);
    }
    grid->addWidget(phones);

    QLineEdit* email = addLine(FundFormLine::email, QStringLiteral("email"), QStringLiteral("ایمیل"), 126);
    theme::setPlainDigitsFont(email);
    email->setLayoutDirection(Qt::LeftToRight);
    // The address reads left to right but rests against the right edge. Qt mirrors AlignRight only
    // in a right-to-left widget, and this one was just set to left-to-right.
    email->setAlignment(Qt::AlignRight);
    field(FundFormLine::email)->setValidator([email] {
        return validateEmail(typedValue(email->text()), true);
    });
    grid->addWidget(field(FundFormLine::email));

    addLine(FundFormLine::address, QStringLiteral("address"), QStringLiteral("آدرس"), 126);
    grid->addWidget(field(FundFormLine::address));

    QLineEdit* postal =
        addLine(FundFormLine::postalCode, QStringLiteral("postalCode"), QStringLiteral("کد پستی"), 10);
    if (!readOnly)
        postal->setValidator(digits);
    postal->setLayoutDirection(Qt::LeftToRight);
    grid->addWidget(field(FundFormLine::postalCode));

    // Seven cells come before this (name, identifier, date, phones, email, address, postal code).
    // At two columns the spacer evens out the last row, so the description, which spans two,
    // starts on its own row.
    grid->addSpacer();
    MultiLineField* description =
        addMultiLineField(kit_texts::description, QStringLiteral("description"), fundDescriptionMaxLength);
    description_ = description->textEdit();
    grid->addWidget(description, 2);
}

FundFormTexts FundFormScreen::texts() const {
    const auto text = [this](FundFormLine line) { return typedValue(edit(line)->text()); };
    using L = FundFormLine;
    // The values follow the declaration order of FundFormTexts. Its nine members are all QString,
    // so a swapped pair would still compile and would save texts under the wrong fields.
    return {text(L::name),     text(L::identifier), typedValue(date_->text()),
            text(L::landline), text(L::fax),        text(L::email),
            text(L::address),  text(L::postalCode), typedValue(description_->toPlainText())};
}

void FundFormScreen::onLogoChanged(std::optional<QByteArray> bytes) {
    // The latest change wins: an upload followed by a deletion ends as nullopt, which still counts
    // as changed.
    logoBytes_ = std::move(bytes);
}

QCoro::Task<std::shared_ptr<Fund>> FundFormScreen::fetchRecord() {
    // Reads the id unchecked, so this must run only for a form opened on an existing fund.
    return useCases_.getFund(*args_.fundId);
}

void FundFormScreen::fillRecord(const std::shared_ptr<Fund>& record) {
    if (!record)
        return;
    const Fund& fund = *record;
    const bool readOnly = isReadOnly();
    setServerText(edit(FundFormLine::name), shownValue(fund.name, readOnly));
    setServerText(edit(FundFormLine::identifier), shownValue(fund.identifier, readOnly));
    setServerText(edit(FundFormLine::email), shownValue(fund.email, readOnly));
    date_->setText(fund.establishmentDate ? jalaliDateText(*fund.establishmentDate, false)
                                          : emptyMark(readOnly));
    setServerText(edit(FundFormLine::landline), shownValue(fund.landline, readOnly));
    setServerText(edit(FundFormLine::fax), shownValue(fund.fax, readOnly));
    setServerText(edit(FundFormLine::address), shownValue(fund.address, readOnly));
    setServerText(edit(FundFormLine::postalCode), shownValue(fund.postalCode, readOnly));
    setServerText(description_, shownValue(fund.description, readOnly));
    // Showing the stored logo leaves logoBytes_ at its empty start value, so a loaded logo does
    // not count as a change.
    logo_->setInitialUrl(fund.logoURL);
    setAuditStamps(fund.audit);
}

QCoro::Task<void> FundFormScreen::save() {
    std::shared_ptr<Fund> body;
    // Only the building of the body is guarded here, with the date parse as the step expected to
    // throw. Failures of the saving itself go through guarded() below.
    try {
        body = fundFormBody(args_.fundId, texts(), logoBytes_);
    } catch (const std::exception&) {
        // FormatError or out_of_range of an unreadable date text.
        date_->formField()->setError(QStringLiteral("تاریخ نامعتبر است."));
        co_return;
    }
    // The copy sits in the coroutine frame, so the use case outlives the screen if that closes
    // during the wait.
    const SaveFundUseCase saveFund = useCases_.saveFund;
    auto saving = saveFund(body);
    auto guardedSaving = guarded(this, std::move(saving));
    // A false result ends here without touching the screen, and the route gets no result.
    if (!co_await std::move(guardedSaving))
        co_return;
    closeWithResult(this, Result(body));
}

bool FundFormScreen::leaveForm() {
    const std::shared_ptr<Fund> result = fundFormClosingResult(mode(), logoBytes_);
    if (!result)
        return true;
    // Returning false tells the caller that closing is handled here, with a result. The lambda
    // holds the fund by shared_ptr, so it stays alive until the close runs.
    closeAfterBack([this, result] { closeWithResult(this, Result(result)); });
    return false;
}

} // namespace pelvora
