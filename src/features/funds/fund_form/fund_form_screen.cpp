#include "features/funds/fund_form/fund_form_screen.h"

#include "core/base/di_container.h"
#include "core/l10n/date_text.h"
#include "core/l10n/format_error.h"
#include "core/l10n/validators.h"
#include "model/funds/fund_validators.h"
#include "ui_kit/dialogs/form_bottom_bar.h"
#include "ui_kit/elements/record_views.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/enter_key.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/multi_line_field.h"
#include "ui_kit/forms/server_text.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/navigation/screen_title_bar.h"
#include "ui_kit/style/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <tuple>

namespace pelvora {

namespace {

const QString emptyValue = QStringLiteral("—");
constexpr int descriptionMaxLength = 2046;

FundFormMode modeOf(const std::optional<qint64>& fundId, bool readOnly) {
    if (!fundId)
        return FundFormMode::create;
    return readOnly ? FundFormMode::view : FundFormMode::edit;
}

QString shownText(const std::optional<QString>& value, bool readOnly) {
    if (value && !value->isEmpty())
        return *value;
    return readOnly ? emptyValue : QString();
}

// The form's text, or the empty text where view mode shows "—".
QString typed(const QString& text) {
    return text == emptyValue ? QString() : text;
}

} // namespace

FundFormUseCases FundFormUseCases::fromContainer() {
    DiContainer& c = DiContainer::instance();
    return {*c.get<GetFundUseCase>(), *c.get<SaveFundUseCase>(), *c.get<UploadFundLogoUseCase>(),
            *c.get<DeleteFundLogoUseCase>()};
}

FundFormScreen::FundFormScreen(FundFormUseCases useCases, std::optional<qint64> fundId, bool readOnly,
                               QWidget* parent)
    : QWidget(parent), useCases_(std::move(useCases)), fundId_(fundId), mode_(modeOf(fundId, readOnly)),
      validator_(std::make_unique<FormValidator>()) {
    setObjectName(QStringLiteral("fundFormScreen"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeScreenTitleBar(title(), nullptr, this));

    QWidget* form = buildForm();
    if (mode_ == FundFormMode::create) {
        column->addWidget(form, 1);
    } else {
        QPointer<FundFormScreen> self(this);
        auto* loader = new FutureLoader<std::shared_ptr<Fund>>(
            [self]() -> QCoro::Task<std::shared_ptr<Fund>> {
                if (!self)
                    throw ApiException(0, QString());
                return self->loadFundForm();
            },
            [self](const std::shared_ptr<Fund>&) -> QWidget* {
                // The form keeps its fields: it moves into the shown view.
                auto* holder = new QWidget;
                auto* layout = new QVBoxLayout(holder);
                layout->setContentsMargins(0, 0, 0, 0);
                if (self && self->form_) {
                    layout->addWidget(self->form_);
                    self->form_->show();
                }
                return holder;
            },
            form);
        column->addWidget(loader, 1);
    }

    if (mode_ != FundFormMode::view) {
        save_ = new AsyncButton(mode_ == FundFormMode::create ? QStringLiteral("ایجـاد")
                                                              : QStringLiteral("ویرایش"));
        save_->setObjectName(QStringLiteral("saveButton"));
        save_->setCanRun([this] { return validator_->validate(); });
    }
    column->addWidget(new FormBottomBar(save_, this));
    updateButton();
}

FundFormScreen::~FundFormScreen() = default;

QString FundFormScreen::title() const {
    switch (mode_) {
    case FundFormMode::create:
        return QStringLiteral("ایجـاد صندوق");
    case FundFormMode::edit:
        return QStringLiteral("ویرایش صندوق");
    case FundFormMode::view:
        return QStringLiteral("درباره صندوق");
    }
    return {};
}

QLineEdit* FundFormScreen::addLine(FundFormLine line, const QString& objectName, const QString& label,
                                   int maxLength, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    setTypedLengthLimit(edit, maxLength);
    edit->setReadOnly(mode_ == FundFormMode::view);
    auto* field = new FormField(label, edit, parent);
    field->setEditable(mode_ != FundFormMode::view);
    lines_[static_cast<int>(line)] = {edit, field};
    validator_->add(field);
    return edit;
}

QWidget* FundFormScreen::buildForm() {
    const bool readOnly = mode_ == FundFormMode::view;
    form_ = new QScrollArea;
    form_->setObjectName(QStringLiteral("fundForm"));
    form_->setWidgetResizable(true);
    form_->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(form_);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 16, 12, 16);
    column->setSpacing(12);

    ImageUploadField::Options logo;
    logo.label = QStringLiteral("لوگو");
    logo.readOnly = readOnly;
    logo.allowLeaveWhileBusy = mode_ == FundFormMode::create;
    QPointer<FundFormScreen> self(this);
    logo.onStatus = [self](UploaderStatus status) {
        if (self)
            self->onLogoStatus(status);
    };
    logo.onChange = [self](std::optional<QByteArray> bytes) {
        if (self)
            self->onLogoChanged(std::move(bytes));
    };
    const UploadFundLogoUseCase upload = useCases_.uploadLogo;
    const std::optional<qint64> fundId = fundId_;
    logo.upload = [upload, fundId](QByteArray picked) -> QCoro::Task<QByteArray> {
        const UploadFundLogoUseCase uploading = upload;
        auto sending = uploading(std::move(picked), fundId);
        QByteArray shrunk = co_await std::move(sending);
        co_return shrunk;
    };
    if (fundId_) {
        const DeleteFundLogoUseCase remove = useCases_.deleteLogo;
        const qint64 id = *fundId_;
        logo.remove = [remove, id]() -> QCoro::Task<void> {
            const DeleteFundLogoUseCase removing = remove;
            auto deleting = removing(FundId(id));
            co_await std::move(deleting);
        };
    }
    logo_ = new ImageUploadField(logo, nullptr, nullptr, body);
    logo_->setObjectName(QStringLiteral("logo"));
    column->addWidget(logo_, 0, Qt::AlignHCenter);

    auto* gridHolder = new QWidget(body);
    grid_ = new ResponsiveGrid(12, 1176, gridHolder);
    QFont plainFont = font();
    plainFont.setFamily(theme::plainDigitsFontFamily);

    QLineEdit* name =
        addLine(FundFormLine::name, QStringLiteral("name"), QStringLiteral("نام صندوق"), 63, gridHolder);
    name->setFont(plainFont);
    field(FundFormLine::name)->setRequired(!readOnly);
    field(FundFormLine::name)->setValidator([name] { return validateFundName(typed(name->text())); });
    grid_->addWidget(field(FundFormLine::name));

    QLineEdit* identifier = addLine(FundFormLine::identifier, QStringLiteral("identifier"),
                                    QStringLiteral("شناسه"), 31, gridHolder);
    identifier->setFont(plainFont);
    identifier->setLayoutDirection(Qt::LeftToRight);
    if (!readOnly)
        identifier->setPlaceholderText(
            QStringLiteral("اگر می‌خواهید صندوق قابل جست‌وجو باشد."));
    field(FundFormLine::identifier)->setValidator([identifier] {
        return validateFundIdentifier(typed(identifier->text()), true);
    });
    grid_->addWidget(field(FundFormLine::identifier));

    date_ = new JalaliDateField({QStringLiteral("تاریخ تاسیس"), false, readOnly, true}, gridHolder);
    date_->setObjectName(QStringLiteral("establishmentDate"));
    grid_->addWidget(date_);

    auto* phones = new QWidget(gridHolder);
    auto* phoneRow = new QHBoxLayout(phones);
    phoneRow->setContentsMargins(0, 0, 0, 0);
    phoneRow->setSpacing(12);
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    for (const auto& [line, key, label] :
         {std::tuple{FundFormLine::landline, QStringLiteral("landline"), QStringLiteral("تلفن ثابت")},
          std::tuple{FundFormLine::fax, QStringLiteral("fax"), QStringLiteral("فکس")}}) {
        QLineEdit* edit = addLine(line, key, label, 15, phones);
        if (!readOnly)
            edit->setValidator(digits);
        edit->setLayoutDirection(Qt::LeftToRight);
        phoneRow->addWidget(field(line), 1);
    }
    grid_->addWidget(phones);

    QLineEdit* email =
        addLine(FundFormLine::email, QStringLiteral("email"), QStringLiteral("ایمیل"), 126, gridHolder);
    email->setFont(plainFont);
    email->setLayoutDirection(Qt::LeftToRight);
    email->setAlignment(Qt::AlignRight);
    field(FundFormLine::email)->setValidator([email] { return validateEmail(typed(email->text()), true); });
    grid_->addWidget(field(FundFormLine::email));

    addLine(FundFormLine::address, QStringLiteral("address"), QStringLiteral("آدرس"), 126, gridHolder);
    grid_->addWidget(field(FundFormLine::address));

    QLineEdit* postal = addLine(FundFormLine::postalCode, QStringLiteral("postalCode"),
                                QStringLiteral("کد پستی"), 10, gridHolder);
    if (!readOnly)
        postal->setValidator(digits);
    postal->setLayoutDirection(Qt::LeftToRight);
    grid_->addWidget(field(FundFormLine::postalCode));

    grid_->addSpacer();
    auto* descriptionField = new MultiLineField(QStringLiteral("توضیحات"), descriptionMaxLength, gridHolder);
    description_ = descriptionField->textEdit();
    description_->setObjectName(QStringLiteral("description"));
    description_->setReadOnly(readOnly);
    descriptionField->setEditable(!readOnly);
    validator_->add(descriptionField);
    grid_->addWidget(descriptionField, 2);

    column->addWidget(gridHolder);
    column->addStretch(1);
    form_->setWidget(body);
    return form_;
}

FundFormTexts FundFormScreen::texts() const {
    const auto text = [this](FundFormLine line) { return typed(edit(line)->text()); };
    using L = FundFormLine;
    return {text(L::name),     text(L::identifier), typed(date_->text()),
            text(L::landline), text(L::fax),        text(L::email),
            text(L::address),  text(L::postalCode), typed(description_->toPlainText())};
}

void FundFormScreen::onLogoStatus(UploaderStatus status) {
    logoStatus_ = status;
    updateButton();
}

void FundFormScreen::onLogoChanged(std::optional<QByteArray> bytes) {
    logoBytes_ = std::move(bytes);
}

void FundFormScreen::updateButton() {
    if (logo_)
        logo_->setEnabled(!saving_);
    if (!save_)
        return;
    const bool present = (mode_ == FundFormMode::create || dataReady_) && logoStatus_ == UploaderStatus::idle;
    if (!present) {
        if (!save_->isBusy())
            save_->setAction({});
        return;
    }
    QPointer<FundFormScreen> self(this);
    save_->setAction([self]() -> QCoro::Task<void> {
        if (!self)
            return []() -> QCoro::Task<void> { co_return; }();
        return self->saveFundForm();
    });
}

void FundFormScreen::fillFundForm(const Fund& fund) {
    const bool readOnly = mode_ == FundFormMode::view;
    setServerText(edit(FundFormLine::name), shownText(fund.name, readOnly));
    setServerText(edit(FundFormLine::identifier), shownText(fund.identifier, readOnly));
    setServerText(edit(FundFormLine::email), shownText(fund.email, readOnly));
    date_->setText(fund.establishmentDate ? jalaliDateText(*fund.establishmentDate, false)
                                          : (readOnly ? emptyValue : QString()));
    setServerText(edit(FundFormLine::landline), shownText(fund.landline, readOnly));
    setServerText(edit(FundFormLine::fax), shownText(fund.fax, readOnly));
    setServerText(edit(FundFormLine::address), shownText(fund.address, readOnly));
    setServerText(edit(FundFormLine::postalCode), shownText(fund.postalCode, readOnly));
    setServerText(description_, shownText(fund.description, readOnly));
    logo_->setInitialUrl(fund.logoURL);
    addAuditLines(fund);
    if (mode_ == FundFormMode::edit && isMounted(this)) {
        dataReady_ = true;
        updateButton();
    }
}

void FundFormScreen::addAuditLines(const Fund& fund) {
    for (const QPointer<QWidget>& line : auditLines_)
        delete line.data();
    auditLines_.clear();
    if (fund.audit.createdBy == 0 || !fund.audit.creator)
        return;
    auto* spacerHolder = grid_->parentWidget();
    grid_->addSpacer();
    auto* created = new AuditStampLine(fund.audit.createdAt, *fund.audit.creator, element_texts::created, {},
                                       spacerHolder);
    created->setObjectName(QStringLiteral("creationTimestamp"));
    grid_->addWidget(created, 2);
    auditLines_.append(created);
    if (fund.audit.updatedBy && fund.audit.updatedAt && fund.audit.updater) {
        auto* edited = new AuditStampLine(*fund.audit.updatedAt, *fund.audit.updater, element_texts::edited,
                                          {}, spacerHolder);
        edited->setObjectName(QStringLiteral("modificationTimestamp"));
        grid_->addWidget(edited, 2);
        auditLines_.append(edited);
    }
}

QCoro::Task<std::shared_ptr<Fund>> FundFormScreen::loadFundForm() {
    if (mode_ == FundFormMode::edit && dataReady_) {
        dataReady_ = false;
        updateButton();
    }
    const GetFundUseCase getFund = useCases_.getFund;
    const qint64 id = fundId_.value_or(0);
    try {
        auto fetching = getFund(id);
        auto guardedFetch = guarded(this, std::move(fetching));
        std::optional<std::shared_ptr<Fund>> fund = co_await std::move(guardedFetch);
        if (!fund)
            co_return std::shared_ptr<Fund>();
        if (*fund)
            fillFundForm(**fund);
        co_return std::shared_ptr<Fund>(*fund);
    } catch (const ApiException& e) {
        if (const auto* cached = std::any_cast<std::shared_ptr<Fund>>(&e.cached); cached && *cached)
            fillFundForm(**cached);
        throw;
    }
}

QCoro::Task<void> FundFormScreen::saveFundForm() {
    std::shared_ptr<Fund> body;
    try {
        body = fundFormBody(fundId_, texts(), logoBytes_);
    } catch (const std::exception&) {
        // FormatError or out_of_range of an unreadable date text.
        date_->formField()->setError(QStringLiteral("تاریخ نامعتبر است."));
        co_return;
    }
    saving_ = true;
    updateButton();
    const SaveFundUseCase save = useCases_.saveFund;
    try {
        auto saving = save(body);
        auto guardedSaving = guarded(this, std::move(saving));
        if (!co_await std::move(guardedSaving))
            co_return;
    } catch (...) {
        saving_ = false;
        updateButton();
        throw;
    }
    saving_ = false;
    updateButton();
    closeWithResult(this, Result(body));
}

bool FundFormScreen::closeFundForm() {
    if (saving_ || logoStatus_ != UploaderStatus::idle)
        return false;
    std::shared_ptr<Fund> result = fundFormClosingResult(mode_, logoBytes_);
    if (!result)
        return true;
    QPointer<FundFormScreen> self(this);
    QTimer::singleShot(0, this, [self, result] {
        if (isMounted(self))
            closeWithResult(self.data(), Result(result));
    });
    return false;
}

void FundFormScreen::keyPressEvent(QKeyEvent* event) {
    if (save_ && pressOnEnter(event, this, save_))
        return;
    QWidget::keyPressEvent(event);
}

void FundFormScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (Route* route = Route::of(this)) {
        QPointer<FundFormScreen> self(this);
        route->setLeaveGuard([self] { return !self || self->closeFundForm(); });
    }
}

} // namespace pelvora
