#pragma once

#include "core/l10n/currency.h"
#include "model/funds/fund_account_ref.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/fields/account_filter_chips.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/forms/number_fields.h"

#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QString>

#include <functional>
#include <utility>
#include <variant>

namespace pelvora {

class ResponsiveGrid;

// The gap of a search dialog's grid, and of the two fields sharing one of its cells.
inline constexpr int searchGridGap = 8;
// Two fields on one line of a search dialog, searchGridGap apart, equally wide.
QWidget* searchFieldPair(QWidget* first, QWidget* second, QWidget* parent);

// The fields of a search dialog, each keyed and showing the text it starts with.
// An id: digits only (Persian and Arabic-Indic made Latin), at most 18, left to right.
QLineEdit* searchIdEdit(const QString& key, const QString& text, QWidget* parent);
// A clearable date (or month) field.
JalaliDateField* searchDateField(const QString& label, const QString& key, bool months, const QString& text,
                                 QWidget* parent);
// A money field that accepts zero.
MoneyField* searchMoneyField(const QString& label, const QString& key, Currency currency, const QString& text,
                             QWidget* parent);

// A field's label and key.
struct SearchFieldName {
    QString label;
    QString key;
};
// The two ends of a range, on one line.
template <class Field> struct SearchPair {
    Field* from;
    Field* to;
};

// What every search dialog of the fund lists is made of: the title, the three text buttons "جست‌وجو",
// "انصراف" and "پاک‌کردن", scrolling content 304 to 792 wide (400 when narrow), and the kit's
// search fields, each added to the fields' grid (a ResponsiveGrid, gaps of 8). "انصراف" closes without a
// result; Enter in a text field searches, as "جست‌وجو" does. Built as SearchDialog below.
class SearchDialogBase : public AppDialog {
    Q_OBJECT
public:
    enum class Width { wide, narrow };

    QPushButton* searchButton() const { return search_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The id line's two fields; null without one.
    QLineEdit* idEdit() const { return idLine_.from; }
    QLineEdit* trackingCodeEdit() const { return idLine_.to; }
    // The amount range's two fields; null without one.
    MoneyField* minAmount() const { return amounts_.from; }
    MoneyField* maxAmount() const { return amounts_.to; }

    // "جست‌وجو": closes with the filter of the fields, or shows why not and stays.
    virtual void search() = 0;

    // The dialog's builder calls one of these two first. The fields on a grid of a content widget keyed
    // `key`; the add… functions place into it.
    void useFieldGrid(const QString& key);
    // Or the fields on a content of the builder's own, which places them.
    void setFields(QWidget* fields);
    QWidget* fieldsWidget() const { return fields_; }
    // `flex` 0: one cell; 2: the grid's width.
    void addField(QWidget* field, int flex = 0);
    // Enter in `edit` searches.
    void searchOnEnter(QLineEdit* edit);

protected:
    SearchDialogBase(const QString& title, Width width, QWidget* parent);

    // The fields of SearchDialog's add… functions, placed (they bind them to the input).
    AccountFilterChips* placeAccountChips(const QString& key, AccountChipsUseCases useCases, qint64 fundId,
                                          QList<FundAccountRef>* chosen);
    // The record's id (keyed `idKey`, labelled `idLabel`) and the tracking code ("کد پیگیری",
    // "trackingCode": at most 40, digits made Latin), on one line.
    void placeIdLine(const QString& idLabel, const QString& idKey, const QString& idText,
                     const QString& trackingCodeText);
    SearchPair<JalaliDateField> placeDatePair(const SearchFieldName& from, const SearchFieldName& to,
                                              bool months, const QString& fromText, const QString& toText,
                                              int flex);
    SearchPair<MoneyField> placeMoneyPair(const SearchFieldName& min, const SearchFieldName& max,
                                          Currency currency, const QString& minText, const QString& maxText);
    // Keyed "minAmount" and "maxAmount".
    void placeAmountRange(Currency currency, const QString& minText, const QString& maxText,
                          const QString& minLabel, const QString& maxLabel);

    // Shows why the fields give no filter (none for an empty message: the fields show it).
    void refuse(const QString& message);

private:
    // "پاک‌کردن".
    virtual void clear() = 0;

    QPushButton* search_;
    QPushButton* clear_;
    QPushButton* cancel_;
    QWidget* fields_ = nullptr;
    ResponsiveGrid* grid_ = nullptr;
    SearchPair<QLineEdit> idLine_{}; // the id and the tracking code
    SearchPair<MoneyField> amounts_{};
};

// What a search dialog closes with: `built`, the filter of the fields or the message to show instead (empty:
// the fields show why), on "جست‌وجو" and Enter; `cleared` on "پاک‌کردن". Each list's pure
// body gives both.
template <class Filter, class Input> struct SearchFilters {
    std::function<std::variant<Filter, QString>(const Input&)> built;
    Filter cleared;
};

// `SearchDialog<Filter, Input>`: the dialog of one list's filter. `Input` holds what its fields hold (the
// texts as typed, the chosen accounts and members): the dialog opens on `start` and each field added with
// an Input member shows that member and is read back into it by input(). A list's search dialog is a
// function that makes one and adds its fields:
//
//   SearchDialogBase* transferSearchDialog(…, const TransferFilter& filter, QWidget* parent) {
//       auto* dialog = new SearchDialog<TransferFilter, TransferSearchInput>(
//           QStringLiteral("transferSearchDialog"), ltx::transferSearch,
//           transferSearchInput(filter, currency()), {buildTransferFilter, TransferFilter{}}, parent);
//       dialog->useFieldGrid(QStringLiteral("transferSearchFields"));
//       dialog->addIdLine(ltx::id, QStringLiteral("transferId"), &TransferSearchInput::id,
//                         &TransferSearchInput::trackingCode);
//       …
//       return dialog;
//   }
//
// opened by openSearchDialog<TransferFilter> below.
template <class Filter, class Input> class SearchDialog final : public SearchDialogBase {
public:
    using Result = Filter;
    using Text = QString Input::*;

    // Keyed `key` (its object name).
    SearchDialog(const QString& key, const QString& title, Input start, SearchFilters<Filter, Input> filters,
                 QWidget* parent = nullptr, Width width = Width::wide)
        : SearchDialogBase(title, width, parent), state_(std::move(start)), filters_(std::move(filters)) {
        setObjectName(key);
    }

    // What the fields hold now.
    Input input() const {
        Input in = state_;
        for (const auto& read : readers_)
            read(in);
        return in;
    }

    // Closes with the built filter of the fields, or shows its message and stays.
    void search() override {
        std::variant<Filter, QString> built = filters_.built(input());
        if (const QString* message = std::get_if<QString>(&built)) {
            refuse(*message);
            return;
        }
        closeWithResult(this, std::get<Filter>(std::move(built)));
    }

    // The start, and the choices the fields change in place (the chips' accounts).
    Input& state() { return state_; }
    // Reads what a field holds into the input (a choice that is not a text).
    void onRead(std::function<void(Input&)> read) { readers_.append(std::move(read)); }
    // `edit` shows `text` and is read back into it.
    void bindText(QLineEdit* edit, Text text) {
        edit->setText(state_.*text);
        readText(edit, text);
    }
    // `edit`, showing `text` already, is read back into it.
    void readText(const QLineEdit* edit, Text text) {
        onRead([edit, text](Input& in) { in.*text = edit->text(); });
    }

    AccountFilterChips* addAccountChips(const QString& key, AccountChipsUseCases useCases, qint64 fundId,
                                        QList<FundAccountRef> Input::*chosen) {
        return placeAccountChips(key, std::move(useCases), fundId, &(state_.*chosen));
    }
    void addIdLine(const QString& idLabel, const QString& idKey, Text id, Text trackingCode) {
        placeIdLine(idLabel, idKey, state_.*id, state_.*trackingCode);
        readText(idEdit(), id);
        readText(trackingCodeEdit(), trackingCode);
    }
    // An id field on its own (Enter searches), for the builder to place.
    QLineEdit* makeIdEdit(const QString& key, Text id) {
        QLineEdit* edit = searchIdEdit(key, state_.*id, fieldsWidget());
        searchOnEnter(edit);
        readText(edit, id);
        return edit;
    }
    // A date (or month) range labelled `name.label` + " از" and " تا", keyed `name.key` + "From" and "To".
    SearchPair<JalaliDateField> addDateRange(Text fromText, Text toText,
                                             const SearchFieldName& name = {QStringLiteral("تاریخ"),
                                                                            QStringLiteral("date")},
                                             bool months = false, int flex = 0) {
        auto pair = placeDatePair({name.label + QStringLiteral(" از"), name.key + QStringLiteral("From")},
                                  {name.label + QStringLiteral(" تا"), name.key + QStringLiteral("To")},
                                  months, state_.*fromText, state_.*toText, flex);
        readText(pair.from->lineEdit(), fromText);
        readText(pair.to->lineEdit(), toText);
        return pair;
    }
    SearchPair<MoneyField> addMoneyPair(const SearchFieldName& min, const SearchFieldName& max,
                                        Currency currency, Text minText, Text maxText) {
        auto pair = placeMoneyPair(min, max, currency, state_.*minText, state_.*maxText);
        readText(pair.from->lineEdit(), minText);
        readText(pair.to->lineEdit(), maxText);
        return pair;
    }
    // The amount range, by default "حداقل مبلغ" and "حداکثر مبلغ".
    void addAmountRange(Currency currency, Text minText, Text maxText,
                        const QString& minLabel = QStringLiteral("حداقل مبلغ"),
                        const QString& maxLabel = QStringLiteral("حداکثر مبلغ")) {
        placeAmountRange(currency, state_.*minText, state_.*maxText, minLabel, maxLabel);
        readText(minAmount()->lineEdit(), minText);
        readText(maxAmount()->lineEdit(), maxText);
    }

private:
    void clear() override { closeWithResult(this, filters_.cleared); }

    Input state_;
    SearchFilters<Filter, Input> filters_;
    QList<std::function<void(Input&)>> readers_;
};

// Opens the search dialog that `make(args…)` returns (a SearchDialog<Filter, …>) over the context's
// navigator: the filter it closes with, or none when cancelled. The arguments are kept until it is made.
//
//   return openSearchDialog<TransferFilter>(context, transferSearchDialog, std::move(useCases), fundId,
//                                           std::move(filter), nullptr);
template <class Filter, class Make, class... Args>
QCoro::Task<std::optional<Filter>> openSearchDialog(const QWidget* context, Make make, Args... args) {
    return showAppDialog<Filter>(context, [make, args...]() -> QWidget* { return make(args...); });
}

} // namespace pelvora
