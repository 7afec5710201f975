#pragma once

// The member picker of every form and search dialog that takes members, and its error view.
//
// One member, plain confirmation (the form fields do this through MemberSelectField):
//
//   MemberPickerOptions options;
//   options.title = QStringLiteral("وام‌گیرنده");
//   options.fundId = fundId;
//   options.members = useCases_.members;          // the screen's MemberPickerUseCases
//   options.filter.withdrawn = false;
//   options.initialChoice = {current};
//   options.single = true;
//   auto picking = pickMemberForField(this, options);
//   std::optional<MemberBrief> member = co_await std::move(picking);
//
// Several members, every received one offered through "همه", told whether all were chosen:
//
//   options.single = false;
//   options.offerAll = true;
//   options.onAllChosen = [this](bool all) { allMembers_ = all; };
//   auto picking = pickMembersForField(this, options);
//   std::optional<QList<MemberBrief>> members = co_await std::move(picking);
//
// With a confirm action the dialog stays open while the action runs (rows frozen; an ApiException is shown
// by the button and the dialog stays) and closes only when the action closes it, with a result of the
// caller's own type:
//
//   struct LinkPick { using Result = LinkResult; };              // named once, for both ends
//   options.confirmAction = [](QWidget* context, QList<MemberBrief> chosen) -> QCoro::Task<void> {
//       co_await linkUser(chosen.first());                        // the task on its own line in real code
//       closeWithResultOf<LinkPick>(context, LinkResult{...});
//   };
//   auto asking = showDialog<LinkPick>(this, [options] { return memberPickerDialog(options); });

#include "api/members/member_picker_use_cases.h"
#include "features/members/picker/member_picker_state.h"
#include "model/members/member_filter.h"
#include "ui_kit/dialogs/app_dialog.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QStackedLayout;

namespace pelvora {

// What the picker closes with without a confirm action: one member, or several.
struct SingleMemberPick {
    using Result = MemberBrief;
};
struct SeveralMembersPick {
    using Result = QList<MemberBrief>;
};

class ErrorRetryView;
class PagedRowsView;
class ProgressLine;
class WholeListModel;

namespace member_picker_texts {
inline const QString all = QStringLiteral("همه");
inline const QString membershipNumber = QStringLiteral("شماره عضویت:");
} // namespace member_picker_texts

struct MemberPickerOptions {
    QString title;
    qint64 fundId = 0;
    MemberSummaryFilter filter;
    QList<MemberBrief> initialChoice;
    bool single = false;
    bool offerAll = false; // several members only
    // Replaces the plain confirmation; given the dialog's content (close it with closeWithResultOf) and
    // the chosen members.
    std::function<QCoro::Task<void>(QWidget* context, QList<MemberBrief> chosen)> confirmAction;
    // Several members, plain confirmation: told whether every received member was chosen.
    std::function<void(bool)> onAllChosen;
    // The members offered; none when empty.
    MemberPickerUseCases members{};
};

// `PickerErrorView`: a failed load in a picker, centred in pickerScrollBody: the error icon (48, blue grey),
// the message under it with double line height, and "ورود دوباره" for an UnauthorizedException (the
// sign-in page replaces every screen) or else "تلاش دوباره", which runs the retry.
class PickerErrorView : public QWidget {
    Q_OBJECT
public:
    PickerErrorView(const ApiException& error, std::function<void()> onRetry, QWidget* parent = nullptr);
    ErrorRetryView* errorView() const { return view_; }
    QAbstractButton* button() const;

private:
    ErrorRetryView* view_;
};

// `MemberPickerEmptyView`: the icon over "موردی یافت نشد.", centred in pickerScrollBody.
QWidget* makeMemberPickerEmptyView();

// `pickerScrollBody`: the view centred in a scroll area, 32 at the sides and 16 above and below.
QWidget* pickerScrollBody(QWidget* view);

// The dialog's content: the search field (no border, at most 62 typed characters, a clear button while it
// holds text), the list area with its progress line, and the state behind them. The member stream is opened
// when the content is created and read to its end even after the dialog closes; nothing changes on screen
// once it is gone. Without a stream the list is empty at once.
class MemberPicker : public QWidget {
    Q_OBJECT
public:
    explicit MemberPicker(MemberPickerOptions options, QWidget* parent = nullptr);

    const MemberPickerState& state() const { return state_; }
    QLineEdit* searchField() const { return search_; }
    PagedRowsView* listView() const { return list_; }
    ProgressLine* progressLine() const { return progress_; }
    // The view the list area shows now.
    QWidget* areaView() const;
    PickerErrorView* errorView() const { return errorView_; }
    QAbstractButton* confirmButton() const { return confirm_; }
    QAbstractButton* cancelButton() const { return cancel_; }
    QCheckBox* allBox() const { return allBox_; } // null unless "همه" is offered

    // A tap on the row of the shown member at `row`: ticks or unticks it (several) or chooses it (one).
    void tapRow(int row);
    void setSearchText(const QString& text);
    void toggleAllMembers();
    // "تاییـد" without a confirm action.
    void confirm();
    // `loadMembers`: the stream from the start (fromScratch: the retry, which also clears what was shown).
    QCoro::Task<void> loadMembers(bool fromScratch);

    // The "همه" control that the dialog puts at the start of its action row (null unless offered).
    QWidget* allControl() const { return allControl_; }

    QSize sizeHint() const override;

protected:
    // The keyboard: the arrows in the search field move the list's current row, a letter typed in the list
    // goes to the search field, Enter chooses the current row (one member, or several when none is
    // ticked) and confirms.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pressEnter();
    // Shows the state; rowsChanged: the shown members changed (the rows are built again).
    void render(bool rowsChanged);
    void renderButtons();
    void setBusy(bool busy);
    ListRowContent memberRow(const MemberBrief& member) const;

    MemberPickerOptions options_;
    MemberSummaryWatch watch_;
    MemberPickerState state_;
    int generation_ = 0;
    QLineEdit* search_;
    ProgressLine* progress_;
    QStackedLayout* area_;
    QWidget* loading_;
    QWidget* empty_;
    QPointer<QWidget> errorBody_;
    QPointer<PickerErrorView> errorView_;
    WholeListModel* rows_;
    PagedRowsView* list_;
    QAbstractButton* confirm_;
    QAbstractButton* cancel_;
    QWidget* allControl_ = nullptr;
    QCheckBox* allBox_ = nullptr;
};

// `MemberPickerDialog`: an AppDialog without a dialog type around the picker, content to the edges, a divider
// above the buttons ("همه" at the start when offered, "انصراف", "تاییـد"), 304 to 384 wide, at most 576 high.
class MemberPickerDialog : public AppDialog {
    Q_OBJECT
public:
    explicit MemberPickerDialog(MemberPickerOptions options);
    MemberPicker* picker() const;
};
AppDialog* memberPickerDialog(MemberPickerOptions options);

// Opens the picker on the context's navigator and waits for the chosen member (one member; single is set) or
// the chosen list (several; single is cleared). Empty on "انصراف", when dismissed, or when a confirm action
// closed the dialog with another result.
QCoro::Task<std::optional<MemberBrief>> pickMemberForField(const QWidget* context,
                                                           MemberPickerOptions options);
QCoro::Task<std::optional<QList<MemberBrief>>> pickMembersForField(const QWidget* context,
                                                                   MemberPickerOptions options);

} // namespace pelvora
