#pragma once

#include "core/l10n/currency.h"
#include "core/l10n/format_error.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/fields/account_dropdown_field.h"
#include "ui_kit/forms/form_page.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/navigation/navigator.h"

#include <QString>

#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace pelvora {

// The word of a record form's button: "تاییـد" when the form approves a request, "ویرایش" when it edits,
// else `createLabel`.
QString recordFormSaveLabel(FormMode mode, bool approving, const QString& createLabel = kit_texts::record);

// The options of a record form in `mode` under `title`, its button's word as recordFormSaveLabel gives it
// for `request`, which the skeleton sends with the save unless `handOver` is false (the form's own call
// carries it).
FormPage::Options recordFormOptions(FormMode mode, QString title,
                                    std::optional<qint64> request = std::nullopt,
                                    const QString& createLabel = kit_texts::record, bool handOver = true);

// A fund account drop-down of a record form.
struct FormAccountField {
    QString objectName;
    QString label;
    QString validationMessage;
    QString note;
    qint64 fundId = 0;
    FundAccountCategory category = FundAccountCategory::deposit;
    // The user's choice, which the form keeps (never called in view mode). None: the field only shows
    // `shownId` (0: none yet), greyed, and is not checked.
    AccountListener onChosen;
    std::optional<qint64> shownId;
    // An existing record shows its own account once loaded and none until then, so that nothing is
    // remembered for it; with this set, it proposes the remembered one (else the first) like a new record.
    bool proposedOnRecord = false;
    // Checked by the save button with every field; false: the form checks it itself (checkForm).
    bool checked = true;
};

// The drop-down in the form's grid, with the form's mode; `accounts` are the drop-down's calls.
AccountDropdownField* addAccountField(FormPage* form, FormAccountField field,
                                      const AccountDropdownUseCases& accounts);

namespace detail {
// The entry readEntry gives: the built value as an optional (an optional stays one).
template <class T> std::optional<T> entryOf(T value);
template <class T> std::optional<T> entryOf(std::optional<T> value);
} // namespace detail

// The base of a record form opened from its list, as UseCaseListScreen is for the list: it holds the form's
// use cases and arguments (and the display currency when the use cases read it), starts the form (a new
// record at once, an existing one loaded through fetchRecord into fillRecord), keeps the closing fields of
// a money entry, and gives the save its steps: readEntry (what the fields read to; an amount or a date
// that does not read is a message, and nothing is sent) and closeWithSaved (the call under the guard,
// then the route closed with the saved row; a failure reaches the save button, which shows it, and the
// form stays open). Its types: the use cases (with getCurrency and accounts when the form has them), the
// arguments the form is opened with, the record that edit and view load, and what the route closes with.
// A form writes its fields and the pure functions of its body:
//
//   class DepositFormScreen
//       : public RecordFormPage<DepositFormUseCases, DepositFormArgs, DepositDetails, DepositListItem> {
//       Q_OBJECT
//   public:
//       DepositFormScreen(DepositFormUseCases useCases, DepositFormArgs args, QWidget* parent = nullptr)
//           : RecordFormPage(std::move(useCases), std::move(args), &depositFormOptions, parent) {
//           buildFields();       // into grid(): addMoneyField, addDateField, addAccountField, addEntryNotes
//           if (isNew())
//               applyValues(newDepositFormValues(…));
//           start();
//       }
//   protected:
//       QCoro::Task<DepositDetails> fetchRecord() override;    // the use case's call with the arguments
//       void fillRecord(const DepositDetails& details) override;  // also for a cached reply
//       QCoro::Task<void> save() override;  // readEntry, the call, closeWithSaved(call, row of the saved id)
//   };
//
// depositFormOptions makes the options of the arguments with recordFormOptions.
template <class UseCasesType, class ArgsType, class DetailsType, class ResultType>
class RecordFormPage : public FormPage {
public:
    using UseCases = UseCasesType;
    using Args = ArgsType;
    using Details = DetailsType;
    using Result = ResultType;

    const Args& args() const { return args_; }
    // The closing fields of a money entry; null where the form has none.
    QLineEdit* trackingCodeEdit() const { return notes_.trackingCode; }
    MultiLineEdit* descriptionEdit() const { return notes_.description; }

protected:
    // `optionsOf` makes the form's options of its arguments.
    RecordFormPage(UseCases useCases, Args args, Options (*optionsOf)(const Args&), QWidget* parent)
        : FormPage(optionsOf(args), parent), useCases_(std::move(useCases)), args_(std::move(args)) {
        if constexpr (requires { useCases_.getCurrency(); })
            currency_ = useCases_.getCurrency();
    }

    // Ends the construction, the fields built: a new record's form is shown at once, an existing record is
    // loaded (`load`: whether the form loads a record; by default when it is not new).
    void start() { start(!isNew()); }
    void start(bool load) {
        if (!load) {
            finishForm();
            return;
        }
        finishLoadingForm<Details>([this] { return fetchRecord(); },
                                   [this](const Details& details) { fillRecord(details); });
    }

    // The record of edit and view, called while the form is mounted: the use case's call, which must not
    // use the form after it first waits (copy the use case and the arguments first).
    virtual QCoro::Task<Details> fetchRecord() = 0;
    // The record (fresh or cached) into the fields.
    virtual void fillRecord(const Details& details) = 0;

    // The closing fields of a money entry (addTrackingCodeAndDescription), or its description alone.
    void addEntryNotes(int descriptionLimit) { notes_ = addTrackingCodeAndDescription(descriptionLimit); }
    void addEntryDescription(int limit) { notes_.description = addDescription(limit); }
    // A fund account drop-down over the use cases' `accounts`.
    AccountDropdownField* addAccountField(FormAccountField field) {
        return pelvora::addAccountField(this, std::move(field), useCases_.accounts);
    }

    // What `build` makes of the fields; none, after the message, when an amount or a date does not read
    // (FormatError, std::out_of_range, or an empty optional from `build`).
    template <class Build> auto readEntry(Build build) {
        using Built = std::invoke_result_t<Build>;
        using Entry = decltype(detail::entryOf(std::declval<Built>()));
        try {
            if (Entry entry(build()); entry)
                return entry;
        } catch (const FormatError&) {
        } catch (const std::out_of_range&) {
        }
        showErrorSnackBar(this, kit_texts::unreadableAmountOrDate);
        return Entry();
    }

    // Awaits `saving` under the guard, then closes the route with the row that `row` makes of what it
    // returned (of nothing, for a call without a value); touches nothing when the form has gone.
    template <class Saved, class Row> QCoro::Task<void> closeWithSaved(QCoro::Task<Saved> saving, Row row) {
        auto guardedSaving = guarded(this, std::move(saving));
        if constexpr (std::is_void_v<Saved>) {
            if (!co_await std::move(guardedSaving))
                co_return;
            closeWithResult(this, Result(row()));
        } else {
            std::optional<Saved> saved = co_await std::move(guardedSaving);
            if (!saved)
                co_return;
            closeWithResult(this, Result(row(std::move(*saved))));
        }
    }

    UseCases useCases_;
    Args args_;
    Currency currency_ = Currency::rial;

private:
    EntryNotes notes_;
};

} // namespace pelvora
