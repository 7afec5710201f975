/*
 * Builds the three dialogs of the fund settings and carries out what they confirm: leaving a fund,
 * deleting it after its name is typed, and choosing how overdue deposits are counted. Leaving and
 * deleting both hand their server call to removeThenClose, which closes the dialog with a
 * FundRemovalOutcome and lets failures other than a 404 reach the button. The deposit dialog has
 * no action button: a click on a radio option stores the choice and closes with it. The server and
 * store calls are awaited through guarded, so a dialog that closed in the meantime is not touched
 * when the answer arrives.
 */
#include "features/funds/fund_settings/fund_settings_dialogs.h"

#include "ui_kit/feedback/async_button.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/typed_length_limit.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/style/app_style.h"
#include "ui_kit/style/theme.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pelvora {

namespace {

// Width cap of the dialogs' own content. The delete and deposit dialogs add the left view inset
// twice to it for the upper end of their width range.
constexpr int dialogContentWidth = 384;
const QString& cancelText = kit_texts::cancel;

// Closes the dialog without a result, so the screen awaiting it gets an empty optional and changes
// nothing. The button has no parent here; the caller passes it on to setActions.
QPushButton* fundSettingsCancelButton() {
    auto* cancel = new QPushButton(cancelText);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    setButtonKind(cancel, ButtonKind::text);
    QObject::connect(cancel, &QPushButton::clicked, cancel, [cancel] { closeCurrentRoute(cancel); });
    return cancel;
}

// Plain text keeps characters such as < from being read as markup, and word wrap lets a long
// sentence break within the content width.
QLabel* sentence(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("dialogText"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignJustify);
    label->setFont(theme::text::dialogContent.font());
    return label;
}

// A removal call: done closes with an empty outcome, a 404 with the error; other failures stay with the
// button, which reports them.
template <typename Dialog>
QCoro::Task<void> removeThenClose(QPointer<Dialog> dialog, QCoro::Task<void> removal) {
    try {
        // The result is false when the dialog is gone by the time the removal ends; then there is
        // nothing left to close.
        auto guardedRemoval = guarded(dialog.data(), std::move(removal));
        const bool shown = co_await std::move(guardedRemoval);
        if (shown)
            closeWithResult(dialog.data(), FundRemovalOutcome{});
    } catch (const ApiException& e) {
        // Rethrown with the dialog still open, so the user can try again: a 500 leaves the dialog
        // as it is, a 404 goes on to close it.
        if (e.statusCode != 404)
            throw;
        // The error arrives after an await, so the dialog is checked again before its raw pointer
        // is used.
        if (isMounted(dialog))
            closeWithResult(dialog.data(), FundRemovalOutcome{e});
    }
}

// "حذف", red while it can delete; disabled (no name typed) it is drawn as every disabled button. The red is
// laid over the label colours that the application style gives a text button when it polishes it.
class DeleteFundButton : public AsyncTextButton {
public:
    using AsyncTextButton::AsyncTextButton;

protected:
    bool event(QEvent* event) override {
        // The base class goes first because the style writes its colours while this event is
        // handled; a red set before that would be overwritten.
        const bool handled = AsyncTextButton::event(event);
        // Setting the palette sends a PaletteChange event, which is neither of these two, so the
        // override does not set itself off again.
        if (event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) {
            QPalette colours = palette();
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                colours.setColor(group, QPalette::ButtonText, theme::color(theme::colors::error));
            setPalette(colours);
        }
        return handled;
    }
};

} // namespace

// Also creates name_, so the constructor has to call this before it connects to the field or reads
// it.
QWidget* DeleteFundDialog::buildNameForm() {
    auto* content = new QWidget;
    content->setMaximumWidth(dialogContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 18, 22, 8);
    column->setSpacing(12);
    column->addWidget(
        sentence(QStringLiteral("با حذف صندوق، دسترسی شما و سایر اعضا به صندوق قطع خواهد شد. حذف صندوق "
                                "برگشت‌پذیر نخواهد "
                                "بود؛ در صورت اطمینان، نام صندوق را وارد کرده و دکمه حذف را انتخاب کنید."),
                 content));
    name_ = new QLineEdit(content);
    name_->setObjectName(QStringLiteral("fundNameField"));
    setTypedLengthLimit(name_, 63);
    // Only the font family is replaced; size and weight stay those the field already had.
    QFont plain = name_->font();
    plain.setFamily(theme::plainDigitsFontFamily);
    name_->setFont(plain);
    column->addWidget(new FormField(QStringLiteral("نام صندوق"), name_, content));
    return content;
}

LeaveFundDialog::LeaveFundDialog(LeaveFundUseCase leaveFund, qint64 fundId, QWidget* parent)
    : AppDialog(DialogType::warning, QStringLiteral("ترک صندوق"), parent),
      leave_(new AsyncTextButton(QStringLiteral("ترک"))) {
    setContent(QStringLiteral(
        "با ترک صندوق، دسترسی شما به صندوق قطع خواهد شد. پیوستن دوباره به صندوق تنها با تایید درخواست شما یا "
        "دعوت از شما توسط مدیر صندوق امکان‌پذیر خواهد بود."));
    setActions(leave_, fundSettingsCancelButton());
    leave_->setObjectName(QStringLiteral("leaveButton"));
    QPointer<LeaveFundDialog> self(this);
    // The lambda is not a coroutine: it starts the call and returns the task of removeThenClose,
    // whose parameters live in its own frame. The dialog is held by a QPointer, so the action
    // keeps no raw pointer to it.
    leave_->setAction([self, leaveFund, fundId]() -> QCoro::Task<void> {
        const LeaveFundUseCase leaving = leaveFund;
        auto removal = leaving(FundId(fundId));
        return removeThenClose(self, std::move(removal));
    });
}

// The order of the steps matters: buildNameForm creates name_, then delete_ is made, and only then
// can update() read the one and set the other.
DeleteFundDialog::DeleteFundDialog(DeleteFundUseCase deleteFund, qint64 fundId, QWidget* parent)
    : AppDialog(DialogType::danger, QStringLiteral("حذف صندوق"), parent), deleteFund_(std::move(deleteFund)),
      fundId_(fundId) {
    setContent(buildNameForm());
    delete_ = new DeleteFundButton(kit_texts::remove);
    delete_->setObjectName(QStringLiteral("deleteButton"));
    setActions(delete_, fundSettingsCancelButton());
    // The upper bound counts the left inset for both sides, which fits as long as the left and
    // right insets are equal.
    setWidthRange(theme::metrics::dialogMinWidth,
                  dialogContentWidth + 2 * theme::metrics::dialogViewInsets.left());
    // Runs at each change of the text and once at the end of the constructor. An empty field takes
    // the action away, which disables the button. The text is not trimmed, so a single space
    // already counts as a name and enables it.
    const auto update = [this] {
        if (name_->text().isEmpty()) {
            delete_->setAction({});
            return;
        }
        QPointer<DeleteFundDialog> self(this);
        delete_->setAction([self]() -> QCoro::Task<void> {
            // The action must return a task even when the dialog is gone, so it returns one that
            // finishes at once. The inner lambda captures nothing, so its task does not depend on
            // it.
            if (!self)
                return []() -> QCoro::Task<void> { co_return; }();
            return self->deleteFundWithName();
        });
    };
    connect(name_, &QLineEdit::textChanged, this, update);
    // Sets the starting state: the field is still empty, so the button begins without an action.
    update();
}

// Reads the field when the button is pressed, not when the action was set, so the latest text is
// what gets sent.
QCoro::Task<void> DeleteFundDialog::deleteFundWithName() {
    const DeleteFundUseCase deleting = deleteFund_;
    auto removal = deleting(fundId_, name_->text());
    return removeThenClose(QPointer<DeleteFundDialog>(this), std::move(removal));
}

// This order lays out the radio buttons and also links them to their choices: options_[i] belongs
// to optionOrder()[i]. A choice left out here gets no button, and option() returns null for it.
QList<DeferredDepositPreference> DeferredDepositDialog::optionOrder() {
    return {DeferredDepositPreference::off, DeferredDepositPreference::excludeCurrentMonth,
            DeferredDepositPreference::includeCurrentMonth};
}

QString DeferredDepositDialog::optionLabel(DeferredDepositPreference choice) {
    switch (choice) {
    case DeferredDepositPreference::off:
        return QStringLiteral("غیرفعال");
    case DeferredDepositPreference::excludeCurrentMonth:
        return QStringLiteral("بدون احتساب ماه جاری");
    case DeferredDepositPreference::includeCurrentMonth:
        return QStringLiteral("با احتساب ماه جاری");
    }
    // Reached only for a value outside the three cases. Without a default label in the switch,
    // compilers can warn when a new choice has no text.
    return {};
}

QString DeferredDepositDialog::explanation(bool membersAccess) {
    return QStringLiteral(
               "تعداد سپرده معوق عضو، از آخرین ماهی که از طریق فیلد بابت ماه در واریزهای عضو ثبت شده "
               "است محاسبه و در لیست %1 نمایش داده خواهد شد.")
        .arg(membersAccess ? QStringLiteral("اعضا") : QStringLiteral("اعضای من"));
}

namespace {

QWidget* deferredContent(bool membersAccess, DeferredDepositPreference current) {
    auto* content = new QWidget;
    content->setMaximumWidth(dialogContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(22, 18, 22, 12);
    column->setSpacing(8);
    column->addWidget(sentence(DeferredDepositDialog::explanation(membersAccess), content));
    for (DeferredDepositPreference choice : DeferredDepositDialog::optionOrder()) {
        auto* option = new QRadioButton(DeferredDepositDialog::optionLabel(choice), content);
        // The name ends in the enum's numeric value. The constructor finds the buttons again by
        // this name, so both places must build it in the same way.
        option->setObjectName(QStringLiteral("deferredOption%1").arg(static_cast<int>(choice)));
        option->setChecked(choice == current);
        option->setMinimumHeight(40);
        column->addWidget(option);
    }
    return content;
}

} // namespace

DeferredDepositDialog::DeferredDepositDialog(SetDeferredDepositPreferenceUseCase setPreference, qint64 fundId,
                                             bool membersAccess, DeferredDepositPreference current,
                                             QWidget* parent)
    : AppDialog(DialogType::none, QStringLiteral("نمایش تعداد سپرده معوق عضو"), parent),
      setPreference_(std::move(setPreference)), fundId_(fundId) {
    setContent(deferredContent(membersAccess, current));
    setWidthRange(theme::metrics::dialogMinWidth,
                  dialogContentWidth + 2 * theme::metrics::dialogViewInsets.left());
    const QList<DeferredDepositPreference> order = optionOrder();
    // Lookup by name works only after setContent has placed the content under the dialog. A name
    // that does not match would put a null into options_.
    for (DeferredDepositPreference choice : order)
        options_.append(
            findChild<QRadioButton*>(QStringLiteral("deferredOption%1").arg(static_cast<int>(choice))));
    for (int i = 0; i < options_.size(); ++i) {
        const DeferredDepositPreference choice = order[i];
        // The clicked signal is used and not toggled, so checking a button from code stores
        // nothing. A click on the option that is already checked still emits it, which stores the
        // same choice again and closes the dialog.
        connect(options_[i], &QRadioButton::clicked, this, [this, choice] {
            runGuarded(this, applyDeferredDepositChoice(choice),
                       QStringLiteral("applyDeferredDepositChoice"));
        });
    }
}

QRadioButton* DeferredDepositDialog::option(DeferredDepositPreference choice) const {
    // The position in optionOrder() is the index into options_: includeCurrentMonth gives 2, the
    // third button. A choice that is not in the list gives -1 and so a null.
    const int at = static_cast<int>(optionOrder().indexOf(choice));
    return at >= 0 && at < options_.size() ? options_[at] : nullptr;
}

QCoro::Task<void>
DeferredDepositDialog::applyDeferredDepositChoice(std::optional<DeferredDepositPreference> choice) {
    if (!choice) {
        closeCurrentRoute(this);
        co_return;
    }
    const SetDeferredDepositPreferenceUseCase store = setPreference_;
    auto storing = store(FundId(fundId_), *choice);
    auto guardedStoring = guarded(this, std::move(storing));
    // A failed store leaves here by exception, before closeWithResult, so the dialog stays open
    // and never reports a choice that was not stored.
    const bool shown = co_await std::move(guardedStoring);
    if (!shown)
        co_return;
    // After a click the button is checked already; this covers a direct call with a choice that
    // nobody clicked.
    if (QRadioButton* selected = option(*choice))
        selected->setChecked(true);
    closeWithResult(this, *choice);
}

} // namespace pelvora
