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
// result; Enter in a text field searches, as "جست‌وجو" does. Build on SearchDialog below.
class SearchDialogBase : public AppDialog {
    Q_OBJECT
public:
    QPushButton* searchButton() const { return search_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The id line's two fields; null without one.
    QLineEdit* idEdit() const { return id_; }
    QLineEdit* trackingCodeEdit() const { return trackingCode_; }
    // The amount range's two fields; null without one.
    MoneyField* minAmount() const { return minAmount_; }
    MoneyField* maxAmount() const { return maxAmount_; }

    // "جست‌وجو": closes with the filter of the fields, or shows why not and stays.
    virtual void search() = 0;

protected:
    enum class Width { wide, narrow };
    SearchDialogBase(const QString& title, Width width, QWidget* parent);

    // Each dialog calls one of these two first. The fields on a grid of a content widget keyed `key`; the
    // add… functions place into it.
    void useFieldGrid(const QString& key);
    // Or the fields on a content of the dialog's own, which places them.
    void setFields(QWidget* fields);
    QWidget* fieldsWidget() const { return fields_; }
    // `flex` 0: one cell; 2: the grid's width.
    void addField(QWidget* field, int flex = 0);
    // Enter in `edit` searches.
    void searchOnEnter(QLineEdit* edit);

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
    QLineEdit* id_ = nullptr;
    QLineEdit* trackingCode_ = nullptr;
    MoneyField* minAmount_ = nullptr;
    MoneyField* maxAmount_ = nullptr;
};

// `SearchDialog<Filter, Input>`: the dialog of one list's filter. `Input` holds what its fields hold (the
// texts as typed, the chosen accounts and members): the dialog opens on `start` and each field added with
// an Input member shows that member and is read back into it by input(). A dialog adds its fields in its
// constructor and gives the two filters; its pure body builds them.
//
//   class TransferSearchDialog : public SearchDialog<TransferFilter, TransferSearchInput> {
//       TransferSearchDialog(…)
//           : SearchDialog(ltx::transferSearch, filter, transferSearchInput(filter, currency), parent) {
//           useFieldGrid(QStringLiteral("transferSearchFields"));
//           addIdLine(ltx::id, QStringLiteral("transferId"), &TransferSearchInput::id,
//                     &TransferSearchInput::trackingCode);
//           …
//       }
//       std::variant<TransferFilter, QString> builtFilter(const TransferSearchInput& in) const override {
//           return buildTransferFilter(in);
//       }
//       TransferFilter clearedFilter() const override { return {}; }
//   };
template <class Filter, class Input> class SearchDialog : public SearchDialogBase {
public:
    using Result = Filter;
    using Text = QString Input::*;

    // What the fields hold now.
    Input input() const {
        Input in = state_;
        for (const auto& read : readers_)
            read(in);
        return in;
    }

    // Closes with builtFilter of the fields, or shows its message and stays.
    void search() final {
        std::variant<Filter, QString> built = builtFilter(input());
        if (const QString* message = std::get_if<QString>(&built)) {
            refuse(*message);
            return;
        }
        closeWithResult(this, std::get<Filter>(std::move(built)));
    }

protected:
    // On the list's filter `incoming` and its fields' `start`.
    SearchDialog(const QString& title, Filter incoming, Input start, QWidget* parent,
                 Width width = Width::wide)
        : SearchDialogBase(title, width, parent), incoming_(std::move(incoming)), state_(std::move(start)) {}

    const Filter& incoming() const { return incoming_; }

    // The filter of "جست‌وجو", or the message to show instead (empty: the fields show why).
    virtual std::variant<Filter, QString> builtFilter(const Input& input) const = 0;
    // The filter of "پاک‌کردن".
    virtual Filter clearedFilter() const = 0;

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
    // An id field on its own (Enter searches), for the dialog to place.
    QLineEdit* makeIdEdit(const QString& key, Text id) {
        QLineEdit* edit = searchIdEdit(key, state_.*id, fieldsWidget());
        searchOnEnter(edit);
        readText(edit, id);
        return edit;
    }
    SearchPair<JalaliDateField> addDatePair(const SearchFieldName& from, const SearchFieldName& to,
                                            bool months, Text fromText, Text toText, int flex = 0) {
        auto pair = placeDatePair(from, to, months, state_.*fromText, state_.*toText, flex);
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
    void clear() final { closeWithResult(this, clearedFilter()); }

    Filter incoming_;
    Input state_;
    QList<std::function<void(Input&)>> readers_;
};

} // namespace pelvora
