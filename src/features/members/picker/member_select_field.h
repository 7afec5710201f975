#pragma once

// `MemberSelectField`: the member field of every form and search dialog. It shows memberSelectionText of the
// selection, which the caller owns and the field changes in place, and opens the member picker on a tap.
//
//   auto borrower = std::make_shared<QList<MemberBrief>>();           // the form's value
//   MemberSelectFieldOptions options;
//   options.label = QStringLiteral("وام‌گیرنده");
//   options.fundId = fundId;
//   options.filter.withdrawn = false;
//   options.selection = borrower;
//   options.members = useCases_.members;                                // the form's MemberPickerUseCases
//   options.onChanged = [this] { borrowerChanged(); };
//   auto* field = new MemberSelectField(std::move(options));
//   validator.add(field->formField());                                // "وام‌گیرنده را
//   انتخاب کنید."
//
// With the "گروه" box (search dialogs): the field keeps no group state. It calls onGroupChanged with the
// flipped value when the box is tapped, with false after a pick while no box is shown (the caller shows it,
// unticked) and with none after a clear (the caller hides it); the caller then sets the value it keeps
// through setGroupValue.

#include "api/members/member_picker_use_cases.h"
#include "model/members/member_brief.h"
#include "model/members/member_filter.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;

namespace pelvora {

class FormField;

struct MemberSelectFieldOptions {
    QString formKey = QStringLiteral("member");
    QString label;
    QString help; // under the field; none when empty
    qint64 fundId = 0;
    MemberSummaryFilter filter;
    // The caller's list, changed in place by a pick or a clear. Null: the field keeps its own.
    std::shared_ptr<QList<MemberBrief>> selection;
    std::function<void()> onChanged;
    std::function<void(bool)> onAllChosen; // several members only
    bool single = true;
    bool offerAll = false; // several members only
    bool optional = false; // no required mark, no validation
    QString requiredMark = QStringLiteral(" *");
    bool readOnly = false;
    bool enabled = true;
    std::optional<bool> groupValue; // none: no "گروه" box
    std::function<void(std::optional<bool>)> onGroupChanged;
    // What the picker offers; empty: no member.
    MemberPickerUseCases members{};
};

class MemberSelectField : public QWidget {
    Q_OBJECT
public:
    explicit MemberSelectField(MemberSelectFieldOptions options, QWidget* parent = nullptr);

    // The caller rebuilt the field: another list object makes the text again from it; the same one keeps it.
    void setSelection(std::shared_ptr<QList<MemberBrief>> selection);
    void setGroupValue(std::optional<bool> value);
    void setReadOnly(bool readOnly);
    void setFieldEnabled(bool enabled);

    const QList<MemberBrief>& selection() const { return *selection_; }
    QString text() const;
    QString labelText() const;
    FormField* formField() const { return field_; }
    QLineEdit* lineEdit() const { return edit_; }
    QCheckBox* groupBox() const { return groupBox_; }
    QWidget* groupArea() const { return groupArea_; }
    bool hasClearButton() const;
    bool hasAddIcon() const;

    // The validation of a required field: the label followed by " را انتخاب کنید." when nothing is chosen.
    std::optional<QString> validate() const;
    // A tap: opens the picker with the field's label as title and applies what it returns.
    QCoro::Task<void> openPicker();
    // What a pick does: the selection becomes the members, the text follows, the change callback runs, then
    // without a group box the group callback is given false.
    void applyPicked(QList<MemberBrief> members);
    // The clear button: nothing chosen, the change callback, then the group callback is given none.
    void clear();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool required() const { return !options_.optional; }
    bool editable() const { return !options_.readOnly && options_.enabled; }
    void updateText();
    void updateState();
    void placeGroupArea();

    MemberSelectFieldOptions options_;
    std::shared_ptr<QList<MemberBrief>> selection_;
    QLineEdit* edit_;
    FormField* field_;
    QLabel* help_ = nullptr;
    QAction* clear_;
    QAction* add_;
    QWidget* groupArea_;
    QCheckBox* groupBox_;
    bool picking_ = false;
};

} // namespace pelvora
