/*
 * Builds the frame and the common fields of search dialogs. The constructor sets the width and the
 * three buttons; useFieldGrid then makes the field container and its grid, and the place methods
 * create fields inside that container, fill them with the given texts and add them through
 * addField. useFieldGrid therefore has to run before the place methods. Presses on the search and
 * clear buttons go to search() and clear(), while refuse shows an error on the dialog and leaves
 * it open.
 */
#include "ui_kit/dialogs/search_dialog.h"

#include "core/l10n/money_input.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/feedback/message_host.h"
#include "ui_kit/forms/field_pair.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/input_formatting.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/lists/list_texts.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"

#include <memory>

namespace pelvora {

namespace {

QLineEdit* searchTrackingCodeEdit(const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("trackingCode"));
    setTypedLengthLimit(edit, 40);
    edit->setLayoutDirection(Qt::LeftToRight);
    attachInputFormatter(edit, std::make_shared<LatinDigitsInputFormatter>());
    edit->setText(text);
    return edit;
}

constexpr int searchDialogMinWidth = 304;
constexpr int searchDialogMaxWidth = 792;
constexpr int narrowSearchDialogMaxWidth = 400;

} // namespace

QWidget* searchFieldPair(QWidget* first, QWidget* second, QWidget* parent) {
    return fieldPair(first, second, searchGridGap, parent);
}

// An id of at most 18 digits stays below 10^18 and so fits a qint64, whose largest value is about
// 9.22 × 10^18; a 19-digit one might not.
QLineEdit* searchIdEdit(const QString& key, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(key);
    setTypedLengthLimit(edit, 18);
    edit->setLayoutDirection(Qt::LeftToRight);
    // Only a hint for on-screen keyboards. It does not stop other characters from a hardware
    // keyboard, which is why a formatter is attached as well.
    edit->setInputMethodHints(Qt::ImhDigitsOnly);
    attachInputFormatter(edit, std::make_shared<DigitsInputFormatter>(1));
    edit->setText(text);
    return edit;
}

JalaliDateField* searchDateField(const QString& label, const QString& key, bool months, const QString& text,
                                 QWidget* parent) {
    auto* field = new JalaliDateField({label, months, false, true}, parent);
    field->setObjectName(key);
    field->setText(text);
    return field;
}

// The amount is passed as text to the inner line edit, while the key names the MoneyField itself,
// so a lookup by key finds the field and not its edit.
MoneyField* searchMoneyField(const QString& label, const QString& key, Currency currency, const QString& text,
                             QWidget* parent) {
    auto* field = new MoneyField(label, currency, true, parent);
    field->setObjectName(key);
    field->lineEdit()->setText(text);
    return field;
}

SearchDialogBase::SearchDialogBase(const QString& title, Width width, QWidget* parent)
    : AppDialog(DialogType::none, title, parent),
      search_(makeKindButton(list_texts::search, ButtonKind::text, QStringLiteral("searchButton"))),
      clear_(makeKindButton(QStringLiteral("پاک‌کردن"), ButtonKind::text,
                            QStringLiteral("clearButton"))),
      cancel_(makeKindButton(kit_texts::cancel, ButtonKind::text, QStringLiteral("cancelButton"))) {
    setScrollable(true);
    // A narrow dialog ranges from 304 to 400 wide, and one of the other width from 304 to 792.
    setWidthRange(searchDialogMinWidth,
                  width == Width::narrow ? narrowSearchDialogMaxWidth : searchDialogMaxWidth);
    // These two presses do nothing but call search() and clear(), so closing after a search is
    // left to search(). Cancel is the one button that closes the dialog from here.
    connect(search_, &QPushButton::clicked, this, [this] { search(); });
    connect(clear_, &QPushButton::clicked, this, [this] { clear(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

// Sets both grid_, which addField uses without a null check, and fields_, the parent the place
// methods give their widgets.
void SearchDialogBase::useFieldGrid(const QString& key) {
    auto* fields = new QWidget;
    fields->setObjectName(key);
    grid_ = new ResponsiveGrid(searchGridGap, std::nullopt, fields);
    setFields(fields);
}

// Takes any widget as the content. Called directly, it sets no grid_, so addField and the place
// methods are for dialogs that went through useFieldGrid.
void SearchDialogBase::setFields(QWidget* fields) {
    fields_ = fields;
    // The buttons after the content, in the focus chain too.
    setContent(fields);
    setActions(search_, cancel_, clear_);
}

void SearchDialogBase::addField(QWidget* field, int flex) {
    grid_->addWidget(field, flex);
}

// Enter goes through the button's click() and not straight to search(), so it takes the same path
// as a press and does nothing while the button is disabled.
void SearchDialogBase::searchOnEnter(QLineEdit* edit) {
    connect(edit, &QLineEdit::returnPressed, search_, &QPushButton::click);
}

AccountFilterChips* SearchDialogBase::placeAccountChips(const QString& key, AccountChipsUseCases useCases,
                                                        qint64 fundId, QList<FundAccountRef>* chosen) {
    auto* chips = new AccountFilterChips(std::move(useCases), fundId, chosen, fields_);
    chips->setObjectName(key);
    addField(chips, 2);
    return chips;
}

void SearchDialogBase::placeIdLine(const QString& idLabel, const QString& idKey, const QString& idText,
                                   const QString& trackingCodeText) {
    // The pair is not a range here: from holds the id edit and to holds the tracking code edit.
    // Code that reads idLine_ has to keep to this order.
    idLine_ = {searchIdEdit(idKey, idText, fields_), searchTrackingCodeEdit(trackingCodeText, fields_)};
    searchOnEnter(idLine_.from);
    searchOnEnter(idLine_.to);
    addField(searchFieldPair(new FormField(idLabel, idLine_.from, fields_),
                             new FormField(kit_texts::trackingCode, idLine_.to, fields_), fields_));
}

// The fields are returned and not kept in a member, so a dialog can place several date pairs and
// must hold on to each one to read it later. Enter is not connected to the search here, unlike in
// placeMoneyPair.
SearchPair<JalaliDateField> SearchDialogBase::placeDatePair(const SearchFieldName& from,
                                                            const SearchFieldName& to, bool months,
                                                            const QString& fromText, const QString& toText,
                                                            int flex) {
    SearchPair<JalaliDateField> pair{searchDateField(from.label, from.key, months, fromText, fields_),
                                     searchDateField(to.label, to.key, months, toText, fields_)};
    addField(searchFieldPair(pair.from, pair.to, fields_), flex);
    return pair;
}

SearchPair<MoneyField> SearchDialogBase::placeMoneyPair(const SearchFieldName& min,
                                                        const SearchFieldName& max, Currency currency,
                                                        const QString& minText, const QString& maxText) {
    SearchPair<MoneyField> pair{searchMoneyField(min.label, min.key, currency, minText, fields_),
                                searchMoneyField(max.label, max.key, currency, maxText, fields_)};
    // The signal comes from the QLineEdit inside each MoneyField, so that is what gets connected.
    searchOnEnter(pair.from->lineEdit());
    searchOnEnter(pair.to->lineEdit());
    addField(searchFieldPair(pair.from, pair.to, fields_));
    return pair;
}

// The money pair that the dialog itself remembers, in amounts_. Meant for one call per dialog: a
// second would replace amounts_ and put two more fields under the same object names. Further
// ranges can use placeMoneyPair with their own keys.
void SearchDialogBase::placeAmountRange(Currency currency, const QString& minText, const QString& maxText,
                                        const QString& minLabel, const QString& maxLabel) {
    amounts_ = placeMoneyPair({minLabel, QStringLiteral("minAmount")},
                              {maxLabel, QStringLiteral("maxAmount")}, currency, minText, maxText);
}

void SearchDialogBase::refuse(const QString& message) {
    // An empty message shows nothing, so a caller can refuse without a text.
    if (!message.isEmpty())
        showErrorSnackBar(this, message);
}

} // namespace pelvora
