#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "model/common/audit_fields.h"
#include "model/common/person_name.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/future_loader.h"
#include "ui_kit/fields/image_upload_field.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/multi_line_field.h"
#include "ui_kit/navigation/guarded.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace pelvora {

class AsyncButton;
class FormBottomBar;
class JalaliDateField;
class MoneyField;

// The page of every record form (fund, member, deposit, withdrawal, income and expense, transfer, fund
// account, loan, installment, loan turn, request forms): the title bar, the scrolling body (a column for
// what stands above the fields, then a ResponsiveGrid of 320-wide columns), and FormBottomBar with the save
// button.
//
// What the skeleton owns, so that no form writes it again:
// - the mode: `create` (no record id), `edit`, `view` (read-only: no save button, "—" for empty values);
// - the loaded flag and formLoaded: every form counts as loaded once its record is shown (a new record's
//   form at once, `edit` and `view` after each fill, fresh or cached); the flag is cleared again at the start
//   of each reload, and in `edit` the save button has no action while it is clear;
// - the FutureLoader of `edit` and `view`: the form itself is its placeholder while loading; a reply from the
//   response cache (an ApiException carrying the cached T) fills the form and shows it under
//   StaleDataBanner, with the retry; any other failure shows the error view over the inert form;
// - " *" on required fields only while they are editable (addField);
// - validation only when the save button asks (its run check is checkForm, by default every field's
//   validator: validateScreenForm);
// - the saving flag around the save action, the uploader status of a picture field, and the back action,
//   which does nothing while either is busy and otherwise asks the form's leaveForm;
// - the audit lines ("ایجـــاد:", "ویرایش:") after a row break at the end of the grid;
// - the keys: Tab follows the reading order (the column above the grid, the grid's cells row by row, the
//   bottom bar), and Enter in a field presses the save button (a multi-line field keeps Enter for itself);
// - the request hand-over: a form opened to approve a request keeps the request's id (handOverRequestId);
//   its save sends the approval instead of the create, and the form closes with the answered request.
//
// What a form supplies (a subclass, with typed field members, never a map of fields by name):
//
//   class DepositFormScreen : public FormPage {
//   public:
//       using Result = DepositFormResult;                          // what the route closes with
//       DepositFormScreen(Deps deps, std::optional<qint64> id, bool readOnly)
//           : FormPage({modeOf(id, readOnly), title, QStringLiteral("افزودن"), std::nullopt}) {
//           amount_ = new MoneyField(…, formBody());               // build the fields into formBody()
//           addField(amount_, true);                                // or addField(label, editor, required)
//           grid()->addWidget(amount_);
//           if (isNew())
//               finishForm();                                       // create: the form at once
//           else
//               finishLoadingForm<Deposit>(                         // edit, view: the loader
//                   [this] { return deps_.getDeposit(*id_); },      // the fetch (called while mounted)
//                   [this](const Deposit& d) { fillDepositForm(d); });  // the fill, also for a cached reply
//       }
//   protected:
//       QCoro::Task<void> save() override;     // the button's action; the saving flag is already set
//       bool checkForm() override;             // optional: extra checks, then validateForm()
//       bool leaveForm() override;             // optional: the back action's result (closeAfterBack)
//   };
//
// In the fill, put "—" into empty values with shownValue/emptyMark and read typed texts back with typedValue;
// call setAuditStamps with the record's creator and updater.
enum class FormMode { create, edit, view };

// The mode of a form for a record id (none: a new record) and the read-only term.
FormMode formModeOf(bool hasId, bool readOnly);

namespace form_marks {
inline const QString empty = QStringLiteral("—");
} // namespace form_marks

// "—" when read-only, the empty text otherwise.
QString emptyMark(bool readOnly);
// A value as a field shows it: the value when present and not empty, else emptyMark.
QString shownValue(const std::optional<QString>& value, bool readOnly);
// A field's text as the user typed it: "—" reads as the empty text.
QString typedValue(const QString& text);

// Who created or changed the record, and when.
struct FormAuditStamp {
    JalaliDate when;
    UserName who;
};

class FormPage : public QWidget {
    Q_OBJECT
public:
    struct Options {
        FormMode mode = FormMode::create;
        QString title;
        QString saveLabel;                       // the save button's label (not shown in view mode)
        std::optional<qint64> handOverRequestId; // the request the form was opened to approve
    };
    ~FormPage() override;

    FormMode mode() const { return options_.mode; }
    bool isNew() const { return options_.mode == FormMode::create; }
    bool isReadOnly() const { return options_.mode == FormMode::view; }
    const std::optional<qint64>& handOverRequestId() const { return options_.handOverRequestId; }
    QString title() const { return options_.title; }

    bool isLoaded() const { return loaded_; }
    // Runs `run` once the form is loaded and its record shown: at once if it is, else on the next formLoaded.
    void whenLoaded(std::function<void()> run);
    bool isSaving() const { return saving_; }
    UploaderStatus uploaderStatus() const { return uploaderStatus_; }
    // Whether the save button carries its action now: (new, or loaded) and no upload is running.
    bool canSave() const;

    // Null in view mode.
    AsyncButton* saveButton() const { return save_; }
    FormBottomBar* bottomBar() const { return bottomBar_; }
    // The loader of edit and view; null for a new record.
    FutureLoaderBase* loader() const { return loader_; }
    // The parent of every field, the column above the grid (a picture field) and the grid.
    QWidget* formBody() const { return body_; }
    QVBoxLayout* formColumn() const { return column_; }
    ResponsiveGrid* grid() const { return grid_; }
    FormValidator& validator() { return validator_; }
    // The audit lines shown now (0 to 2).
    QList<QWidget*> auditLines() const;

    // The picture field's status listener: the save button and the back action wait while it is not idle.
    void setUploaderStatus(UploaderStatus status);
    // `validateScreenForm`: every field's validator (errors shown under the fields, the focus on the first
    // invalid one); false when the form is not on screen.
    bool validateForm();
    // The back action (the system's back, "بازگشت"): false while saving or uploading; otherwise leaveForm.
    bool backAction();
    // Whether a field holds something else than when the form was loaded (typed, picked, ticked): Escape
    // does not leave the page then, the back arrow does.
    bool holdsTypedChanges() const;

signals:
    // The loaded flag was set and the record is on screen (sent from the event loop after the fill).
    void formLoaded();

protected:
    explicit FormPage(Options options, QWidget* parent = nullptr);

    // Ends the construction of a new record's form (its fields built): the body is shown at once.
    void finishForm();
    // Ends the construction of an existing record's form: the FutureLoader over the form. `fetch` is called
    // only while the form is mounted; `fill` puts a record (fresh or cached) into the fields, after which the
    // form counts as loaded.
    template <typename T>
    void finishLoadingForm(std::function<QCoro::Task<T>()> fetch, std::function<void(const T&)> fill);

    // Frames an editor: label (with " *" when required and the field editable), error text, validator
    // registered with the form key. Editable defaults to "not read-only".
    FormField* addField(const QString& label, QWidget* editor, bool required = false,
                        std::optional<bool> editable = std::nullopt);
    // Registers an existing field (a MoneyField, a DigitsField ...) with the form key and the mode.
    void addField(FormField* field, bool required = false, std::optional<bool> editable = std::nullopt);
    // A line edit with the typed length limit, read-only in view mode.
    QLineEdit* makeLineEdit(const QString& objectName, int maxLength, bool editable);
    // The tracking code ("trackingCode"): at most 40, digits made Latin, left to right.
    QLineEdit* makeTrackingCodeEdit(bool editable);
    // A multi-line field (its editor named `objectName`, the typed length limit), registered with the form
    // key and the mode like addField; read-only in view mode. The form places it (two columns wide, as a
    // rule).
    MultiLineField* addMultiLineField(const QString& label, const QString& objectName, int maxLength,
                                      bool required = false, std::optional<bool> editable = std::nullopt);
    // A money field named `objectName`, registered like addField (required, with `requiredMessage`, when
    // one is given), read-only in view mode; the form places it.
    MoneyField* addMoneyField(const QString& objectName, const QString& label, Currency currency,
                              bool allowZero, const std::optional<QString>& requiredMessage = std::nullopt);
    // A date field named `objectName` in the grid, read-only in view mode; an optional one has its clear
    // button and is not required. Changed through the picker only.
    JalaliDateField* addDateField(const QString& objectName, const QString& label, bool optional = false);
    // The multi-line "توضیحات" ("description", at most `limit`), two columns wide on a line of its own;
    // editable unless the form is read-only.
    MultiLineEdit* addDescription(int limit);
    // The closing fields of a money entry: "کد پیگیری", then the description (addDescription).
    struct EntryNotes {
        QLineEdit* trackingCode = nullptr;
        MultiLineEdit* description = nullptr;
    };
    EntryNotes addTrackingCodeAndDescription(int descriptionLimit);
    // Widgets that are disabled while saving (a picture field).
    void lockWhileSaving(QWidget* widget);

    // The audit lines after a row break at the end of the grid, each two columns wide; none removes them.
    void setAuditStamps(const std::optional<FormAuditStamp>& created,
                        const std::optional<FormAuditStamp>& edited);
    // The lines of a loaded record: "ایجـــاد:" when it names a creator (createdBy not 0), then "ویرایش:"
    // when it also has an updater with its time.
    void setAuditStamps(const AuditFields& audit);

    // Sets or clears the loaded flag and updates the save button; setting it sends formLoaded.
    void setLoaded(bool loaded);
    // The saving flag; the skeleton sets it around save(), a nested attempt may set it again.
    void setSaving(bool saving);

    // The save button's action, with the saving flag set; thrown ApiExceptions are shown by the button.
    virtual QCoro::Task<void> save() = 0;
    // The save button's run check: by default validateForm.
    virtual bool checkForm();
    // The back action once nothing is busy: true lets the navigator close the page without a result; a
    // form that closes with a result answers false and calls closeAfterBack.
    virtual bool leaveForm() { return true; }
    // Runs `close` (a closeWithResult) right after the back action, while the form is still mounted.
    void closeAfterBack(std::function<void()> close);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The Tab order of the fields as they read; run when the form's fields are built.
    void orderTabsByReading();
    QWidget* takeFormIntoView();
    QWidget* formPlaceholder() const;
    void updateButton();
    void installLoader(FutureLoaderBase* loader);
    // What the user can change: every field's text and every box's tick, in the order of the widgets.
    QStringList fieldValues() const;

    Options options_;
    bool loaded_ = false;
    bool firstShow_ = true;
    bool loadedSignalQueued_ = false;
    bool saving_ = false;
    UploaderStatus uploaderStatus_ = UploaderStatus::idle;
    FormValidator validator_;
    QVBoxLayout* pageColumn_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    ResponsiveGrid* grid_ = nullptr;
    AsyncButton* save_ = nullptr;
    FormBottomBar* bottomBar_ = nullptr;
    FutureLoaderBase* loader_ = nullptr;
    QList<QPointer<QWidget>> lockedWhileSaving_;
    QList<QPointer<QWidget>> auditLines_;
    std::optional<QStringList> loadedValues_; // as the form was loaded
};

template <typename T>
void FormPage::finishLoadingForm(std::function<QCoro::Task<T>()> fetch, std::function<void(const T&)> fill) {
    QPointer<FormPage> self(this);
    auto load = [self, fetch, fill]() -> QCoro::Task<T> {
        if (!isMounted(self))
            throw ApiException(0, QString());
        self->setLoaded(false);
        try {
            auto fetching = fetch();
            auto guardedFetch = guarded(self.data(), std::move(fetching));
            std::optional<T> value = co_await std::move(guardedFetch);
            if (!value)
                throw ApiException(0, QString()); // the form has closed: the loader ignores it
            fill(*value);
            self->setLoaded(true);
            co_return T(*value);
        } catch (const ApiException& e) {
            if (const T* cached = std::any_cast<T>(&e.cached); cached && isMounted(self)) {
                fill(*cached);
                self->setLoaded(true);
            }
            throw;
        }
    };
    auto build = [self](const T&) -> QWidget* { return self ? self->takeFormIntoView() : new QWidget; };
    installLoader(new FutureLoader<T>(load, build, formPlaceholder()));
}

} // namespace pelvora
