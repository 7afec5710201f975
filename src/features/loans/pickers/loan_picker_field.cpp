/*
 * Shows the chosen loan as text in a read-only line edit, with a pill laid over it for an
 * emergency loan. A click or an opening key starts the openPicker coroutine, whose result goes
 * through applyPicked to the text, the validation and the change callback. The text and pill are
 * derived from chosen_, so code that changes chosen_ must call updateText afterwards. Whether the
 * loan may be changed depends on the presence of onChanged.
 */
#include "features/loans/pickers/loan_picker_field.h"

#include "core/l10n/money.h"
#include "core/l10n/persian_text.h"
#include "model/loans/loan_words.h"
#include "ui_kit/elements/badges.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/press_keys.h"
#include "ui_kit/navigation/guarded.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QVBoxLayout>

namespace pelvora {

namespace {

const QString loanReadOnlyEmpty = QStringLiteral("—");
constexpr int loanPillGap = 6;
constexpr int lineEditMargin = 2; // QLineEdit's own margin beside its text

// Both sides lose their zero-width non-joiners before the comparison, so the two spellings of the
// word match.
bool isEmergencyLoan(const MemberLoan& loan) {
    return withoutZwnj(loan.type) == withoutZwnj(loanwords::emergency);
}

} // namespace

// The initializers rely on member order: options_ takes over the argument before chosen_ reads
// from it, and edit_ exists before field_ wraps it.
LoanPickerField::LoanPickerField(LoanPickerFieldOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)), chosen_(options_.chosen), edit_(new QLineEdit),
      field_(new FormField(options_.label, edit_)) {
    setObjectName(QStringLiteral("loan"));
    currency_ = options_.services.currency;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(field_);
    edit_->setObjectName(QStringLiteral("loanText"));
    edit_->setReadOnly(true); // never typed in: a tap opens the picker
    edit_->installEventFilter(this);
    openOnPressKeys(edit_, [this] {
        if (canChange())
            runGuarded(this, openPicker(), QStringLiteral("loan picker"));
    });
    field_->setRequired(!options_.readOnly && canChange());
    field_->setValidator([this] { return validate(); });
    edit_->setEnabled(canChange());
    updateText();
}

// An equal loan leaves the text and pill alone. Unlike applyPicked, this neither validates nor
// runs onChanged, so a form can call it from its own change handling without a loop.
void LoanPickerField::setChosenLoan(const std::optional<MemberLoan>& loan) {
    if (loan == chosen_)
        return;
    chosen_ = loan;
    updateText();
}

QString LoanPickerField::text() const {
    return edit_->text();
}

QString LoanPickerField::labelText() const {
    return field_->labelText();
}

std::optional<QString> LoanPickerField::validate() const {
    if (options_.readOnly || chosen_)
        return std::nullopt;
    return options_.label + kit_texts::chooseSuffix;
}

void LoanPickerField::updateText() {
    if (chosen_)
        edit_->setText(formatMoney(currency_, chosen_->amount));
    else
        edit_->setText(options_.readOnly ? loanReadOnlyEmpty : QString());
    // The pill is rebuilt on each update, and the pointer is cleared because placePill and
    // emergencyPill() read it.
    delete pill_;
    pill_ = nullptr;
    if (chosen_ && isEmergencyLoan(*chosen_)) {
        pillFaded_ = !canChange();
        const RowPill shape = emergencyLoanPill(pillFaded_);
        pill_ = new PillLabel(shape.text, shape.pixelSize, QColor::fromRgba(shape.textColor),
                              QColor::fromRgba(shape.background), edit_);
        pill_->setObjectName(QStringLiteral("emergencyPill"));
        // Lets clicks on the pill reach the line edit beneath, where eventFilter opens the picker.
        pill_->setAttribute(Qt::WA_TransparentForMouseEvents);
        pill_->show();
        placePill();
    }
}

// The pill is a child of the line edit outside any layout, so its position is computed by hand
// after each text change, resize and show.
void LoanPickerField::placePill() {
    if (!pill_)
        return;
    // The text starts at the field's leading edge, inside the frame and the line edit's own margin.
    const QRect contents = edit_->contentsRect().marginsRemoved(edit_->textMargins());
    const int frame = edit_->hasFrame() ? edit_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    const int textWidth = edit_->fontMetrics().horizontalAdvance(edit_->text());
    const QSize size = pill_->sizeHint();
    const bool rtl = edit_->layoutDirection() == Qt::RightToLeft;
    // Left to right, with contents starting at 0, a frame of 1 and a text 50 wide, x is 0 + 1 + 2
    // + 50 + 6 = 59. Right to left the same distances are taken from the right edge, and the
    // pill's own width too, since x is its left side.
    const int x = rtl ? contents.right() - frame - lineEditMargin - textWidth - loanPillGap - size.width()
                      : contents.left() + frame + lineEditMargin + textWidth + loanPillGap;
    pill_->setGeometry(x, (edit_->height() - size.height()) / 2, size.width(), size.height());
}

QCoro::Task<void> LoanPickerField::openPicker() {
    if (!canChange() || options_.readOnly || picking_)
        co_return;
    // Set before the first suspension, so a second click or key press while the picker is open
    // returns at the check above.
    picking_ = true;
    // The field can be destroyed while the picker is open; after the await no member may be
    // touched until this pointer has been tested.
    QPointer<LoanPickerField> self(this);
    MemberLoanPickerOptions picker;
    picker.title = loan_picker_texts::loan;
    picker.fundId = options_.fundId;
    // Read at each opening, so a member set through setMemberId counts from the next one.
    picker.memberId = options_.memberId;
    picker.filter = options_.filter;
    picker.initial = chosen_;
    picker.services = options_.services;
    auto picking = pickMemberLoan(this, std::move(picker));
    auto guardedPick = guardedRoute(this, std::move(picking));
    std::optional<MemberLoan> picked = co_await std::move(guardedPick);
    if (!self)
        co_return;
    picking_ = false;
    if (picked)
        applyPicked(*picked);
}

// The order matters: validate() reads chosen_, so the choice is stored first, and onChanged runs
// last, when the field already shows the new loan.
void LoanPickerField::applyPicked(const MemberLoan& loan) {
    chosen_ = loan;
    updateText();
    field_->validate();
    if (options_.onChanged)
        options_.onChanged(loan);
}

// Only watches: the event is passed on to the base filter, so the line edit still handles it.
bool LoanPickerField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            placePill();
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && canChange())
            runGuarded(this, openPicker(), QStringLiteral("loan picker"));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pelvora
