/*
 * Shows a member selection as one line of read-only text and opens a picker dialog to change it. A
 * click, a press key or the add icon starts openPicker, which waits for the dialog and hands a
 * result to applyPicked; that writes the list, redraws, validates and then calls the caller's
 * callbacks. The selection sits in a shared list that the caller may hold as well, so changes are
 * written into it in place. updateText and updateState derive the text, the icons and the group
 * box from the options and that list.
 */
#include "features/members/picker/member_select_field.h"

#include "features/members/picker/member_picker_dialog.h"
#include "features/members/picker/member_picker_state.h"
#include "ui_kit/feedback/guarded_runner.h"
#include "ui_kit/feedback/kit_texts.h"
#include "ui_kit/forms/form_field.h"
#include "ui_kit/forms/press_keys.h"
#include "ui_kit/navigation/guarded.h"
#include "ui_kit/style/icons.h"
#include "ui_kit/style/theme.h"
#include "ui_kit/style/widget_looks.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace pelvora {

namespace {

const QString memberGroupText = QStringLiteral("گروه");
const QString memberReadOnlyEmpty = QStringLiteral("—");

} // namespace

// Without a list from the caller the field makes its own, so selection_ is never null and is
// dereferenced without a check.
MemberSelectField::MemberSelectField(MemberSelectFieldOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)),
      selection_(options_.selection ? options_.selection : std::make_shared<QList<MemberBrief>>()),
      edit_(new QLineEdit), field_(new FormField(options_.label, edit_)) {
    setObjectName(options_.formKey);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(field_);
    if (!options_.help.isEmpty()) {
        help_ = new QLabel(options_.help, this);
        help_->setObjectName(QStringLiteral("memberFieldHelp"));
        help_->setTextFormat(Qt::PlainText);
        help_->setWordWrap(true);
        help_->setFont(theme::text::subtitle.font());
        theme::setTextColour(help_, theme::text::subtitle.color);
        column->addWidget(help_);
    }
    field_->setRequiredMark(options_.requiredMark);
    field_->setValidator([this] { return validate(); });
    edit_->setObjectName(QStringLiteral("memberSelectText"));
    edit_->setReadOnly(true); // never typed in: a tap opens the picker
    edit_->installEventFilter(this);
    openOnPressKeys(edit_, [this] {
        if (options_.enabled)
            runGuarded(this, openPicker(), QStringLiteral("member picker"));
    });

    const QColor iconColor = theme::color(theme::colors::secondaryText);
    clear_ = edit_->addAction(makeIcon(Icon::clear, 20, iconColor), QLineEdit::TrailingPosition);
    clear_->setObjectName(QStringLiteral("memberSelectClear"));
    connect(clear_, &QAction::triggered, this, [this] { clear(); });
    add_ = edit_->addAction(makeIcon(Icon::add, 20, iconColor), QLineEdit::TrailingPosition);
    add_->setObjectName(QStringLiteral("memberSelectAdd"));
    // The add icon is a mark of the field, not a button of its own: a tap on it is a tap on the field.
    connect(add_, &QAction::triggered, this,
            [this] { runGuarded(this, openPicker(), QStringLiteral("member picker")); });

    groupArea_ = new QWidget(edit_);
    groupArea_->setObjectName(QStringLiteral("memberGroupArea"));
    groupArea_->setCursor(Qt::PointingHandCursor);
    groupArea_->installEventFilter(this);
    auto* row = new QHBoxLayout(groupArea_);
    row->setContentsMargins(6, 0, 4, 0);
    row->setSpacing(4);
    groupBox_ = new QCheckBox(groupArea_);
    groupBox_->setObjectName(QStringLiteral("memberGroupBox"));
    // clicked comes from a user's click or from click(), not from setChecked, so updateState can
    // reset the box without running this again. The callback gets the opposite of the stored
    // value, not the box's state: with groupValue true it gets false, and the box stays ticked
    // until setGroupValue(false).
    connect(groupBox_, &QCheckBox::clicked, this, [this] {
        if (options_.onGroupChanged && options_.groupValue)
            options_.onGroupChanged(!*options_.groupValue);
        updateState(); // the box shows the caller's value until the caller sets another
    });
    auto* label = new QLabel(memberGroupText, groupArea_);
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(font);
    row->addWidget(groupBox_);
    row->addWidget(label);
    auto* line = new QFrame(groupArea_);
    line->setFrameShape(QFrame::VLine);
    line->setFixedWidth(1);
    theme::setLineLook(line, theme::colors::divider);
    row->addWidget(line);

    updateText();
    updateState();
}

void MemberSelectField::setSelection(std::shared_ptr<QList<MemberBrief>> selection) {
    // The same pointer is ignored, so a list edited in place by the caller is not redrawn through
    // this call.
    if (!selection || selection == selection_)
        return;
    selection_ = std::move(selection);
    updateText();
    updateState();
}

void MemberSelectField::setGroupValue(std::optional<bool> value) {
    options_.groupValue = value;
    updateState();
}

void MemberSelectField::setReadOnly(bool readOnly) {
    options_.readOnly = readOnly;
    // The text depends on this flag as well: an empty selection reads as a dash when read-only and
    // as nothing otherwise.
    updateText();
    updateState();
}

void MemberSelectField::setFieldEnabled(bool enabled) {
    options_.enabled = enabled;
    updateState();
}

QString MemberSelectField::text() const {
    return edit_->text();
}

QString MemberSelectField::labelText() const {
    return field_->labelText();
}

bool MemberSelectField::hasClearButton() const {
    return clear_->isVisible();
}

bool MemberSelectField::hasAddIcon() const {
    return add_->isVisible();
}

std::optional<QString> MemberSelectField::validate() const {
    if (!required() || options_.readOnly || !selection_->isEmpty())
        return std::nullopt;
    return options_.label + kit_texts::chooseSuffix;
}

void MemberSelectField::updateText() {
    if (!selection_->isEmpty())
        edit_->setText(memberSelectionText(*selection_));
    else
        edit_->setText(options_.readOnly ? memberReadOnlyEmpty : QString());
    // setText leaves the cursor at the end, which would scroll a long text to its last part.
    edit_->setCursorPosition(0);
}

void MemberSelectField::updateState() {
    field_->setRequired(required() && editable());
    edit_->setEnabled(options_.enabled);
    // Clear needs an optional field and add a required one, so the two icons are never shown
    // together; a required field for one member shows neither.
    clear_->setVisible(editable() && !required() && !selection_->isEmpty());
    add_->setVisible(editable() && required() && !options_.single);
    const bool grouped = options_.groupValue.has_value();
    groupArea_->setVisible(grouped);
    groupBox_->setChecked(options_.groupValue.value_or(false));
    groupArea_->setEnabled(options_.enabled && !options_.readOnly);
    placeGroupArea();
}

void MemberSelectField::placeGroupArea() {
    // isVisibleTo does not depend on the window being shown yet, so this also works from the
    // constructor, where isVisible would be false.
    if (!groupArea_->isVisibleTo(edit_)) {
        edit_->setTextMargins(0, 0, 0, 0);
        return;
    }
    // At the field's start: the right edge under right to left, the text beginning after it.
    const QSize size(groupArea_->sizeHint().width(), edit_->height());
    const bool rtl = edit_->layoutDirection() == Qt::RightToLeft;
    // No layout places the area inside the line edit, so it is set by hand, and again on each
    // resize. With an edit 300 wide and an area 80 wide, right to left puts it at x = 220 with a
    // right margin of 80.
    groupArea_->setGeometry(QRect(QPoint(rtl ? edit_->width() - size.width() : 0, 0), size));
    edit_->setTextMargins(rtl ? 0 : size.width(), 0, rtl ? size.width() : 0, 0);
}

QCoro::Task<void> MemberSelectField::openPicker() {
    if (!options_.enabled || options_.readOnly || picking_)
        co_return;
    // Set before the first wait, so another click while the dialog is open returns above instead
    // of opening a second one.
    picking_ = true;
    // The field can be destroyed while the dialog is open; self turns null then, and must be
    // checked after the wait before any member is touched.
    QPointer<MemberSelectField> self(this);
    MemberPickerOptions picker;
    picker.title = options_.label;
    picker.fundId = options_.fundId;
    picker.filter = options_.filter;
    picker.initialChoice = *selection_;
    picker.members = options_.members;
    if (options_.single) {
        auto picking = pickMemberForField(this, std::move(picker));
        auto guardedPick = guardedRoute(this, std::move(picking));
        std::optional<MemberBrief> picked = co_await std::move(guardedPick);
        if (!self)
            co_return;
        picking_ = false;
        if (picked)
            applyPicked({*picked});
    } else {
        picker.offerAll = options_.offerAll;
        picker.onAllChosen = options_.onAllChosen;
        auto picking = pickMembersForField(this, std::move(picker));
        auto guardedPick = guardedRoute(this, std::move(picking));
        std::optional<QList<MemberBrief>> picked = co_await std::move(guardedPick);
        if (!self)
            co_return;
        picking_ = false;
        if (picked)
            applyPicked(std::move(*picked));
    }
}

// The list and the screen are updated before the callbacks run, so the caller sees the new
// selection from within them. A field with no group value then reports false, while an existing
// true or false is left alone.
void MemberSelectField::applyPicked(QList<MemberBrief> members) {
    *selection_ = std::move(members);
    updateText();
    updateState();
    field_->validate();
    if (options_.onChanged)
        options_.onChanged();
    if (!options_.groupValue && options_.onGroupChanged)
        options_.onGroupChanged(false);
}

void MemberSelectField::clear() {
    selection_->clear();
    updateText();
    updateState();
    field_->validate();
    if (options_.onChanged)
        options_.onChanged();
    // Tells the caller that no group value applies now; the stored groupValue changes only through
    // setGroupValue.
    if (options_.onGroupChanged)
        options_.onGroupChanged(std::nullopt);
}

bool MemberSelectField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::Resize)
        placeGroupArea();
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // A click on the label or the gaps around the box counts as a click on the box. Returning
        // true keeps the release from going on to the parent edit_, which would open the picker
        // too.
        if (watched == groupArea_ && groupArea_->isEnabled()) {
            groupBox_->click();
            return true;
        }
        if (watched == edit_ && options_.enabled)
            runGuarded(this, openPicker(), QStringLiteral("member picker"));
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pelvora
