/*
 * Assembles the request search dialog from status chips, a requester picker for managers and a
 * date range. The dialog starts from the values of the incoming filter and turns its state back
 * into a filter through the functions of request_search_body. Chip clicks write to that state at
 * once, while the picker keeps its own list until the dialog reads its fields.
 */
#include "features/requests/search/request_search_dialog.h"

#include "features/members/picker/member_select_field.h"
#include "features/requests/list/request_list_rows.h"
#include "features/requests/request_texts.h"
#include "model/requests/request_words.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"

#include <QPointer>

namespace pelvora {

namespace {

namespace rtx = request_texts;

// Sets `status` on or off in `statuses`, kept in the chips' order, and the chips to match.
void toggleRequestStatus(QStringList& statuses, FilterChipBar* chips, const QString& status, bool on) {
    // Matches are removed first and the status added once, so switching on a status that is
    // already present makes no duplicate.
    QStringList kept;
    for (const QString& s : statuses)
        if (!sameServerWord(s, status))
            kept << s;
    if (on)
        kept << status;
    // Rebuilt in the order of all(): if that were A, B, C, a kept list of C, A would become A, C.
    // A word that all() does not contain is dropped.
    statuses.clear();
    for (const QString& s : requeststatus::all())
        if (containsServerWord(kept, s))
            statuses << s;
    // Chip i stands for all()[i], as the dialog creates them. Only chips that differ are set, and
    // `statuses` is already final by then.
    const QStringList& all = requeststatus::all();
    for (int i = 0; i < all.size(); ++i)
        if (i < chips->chipCount() && chips->isSelected(i) != containsServerWord(statuses, all[i]))
            chips->setSelected(i, containsServerWord(statuses, all[i]));
}

} // namespace

SearchDialogBase* requestSearchDialog(const MemberPickerUseCases& members, const TokenFundClaim& claim,
                                      const RequestFilter& filter, QWidget* parent) {
    using Dialog = SearchDialog<RequestFilter, RequestSearchInput>;
    const bool managerView = isRequestManagerView(claim.permissions);
    // Captures the filter by value, because the dialog uses this function after the reference
    // parameter may be gone.
    auto build = [filter](const RequestSearchInput& input) { return buildRequestFilter(input, filter); };
    auto* dialog =
        new Dialog(QStringLiteral("requestSearchDialog"),
                   QStringLiteral("جست‌وجوی ") + (managerView ? rtx::managerTitle : rtx::ownTitle),
                   requestSearchInput(filter), {build, clearedRequestFilter(filter)}, parent,
                   SearchDialogBase::Width::narrow);
    dialog->useFieldGrid(QStringLiteral("requestSearchFields"));

    QList<FilterChipSetup> setups;
    QPointer<Dialog> self(dialog);
    // The chip callbacks need the bar, yet the bar is built from them. They share this holder,
    // which is filled once the bar exists; a callback does nothing while it is null.
    auto chips = std::make_shared<QPointer<FilterChipBar>>();
    for (const QString& status : requeststatus::all())
        setups << FilterChipSetup{status, containsServerWord(dialog->state().statuses, status),
                                  [self, chips, status](bool on) {
                                      if (self && *chips)
                                          toggleRequestStatus(self->state().statuses, *chips, status, on);
                                  }};
    *chips = new FilterChipBar(setups, false, {}, dialog->fieldsWidget());
    (*chips)->setObjectName(QStringLiteral("statusChips"));
    dialog->addField(*chips, 2);

    if (managerView) {
        // A separate copy of the state's requester, shared by the picker and the reader below,
        // which puts the choice back into the input.
        auto requester = std::make_shared<QList<MemberBrief>>(dialog->state().requester);
        MemberSelectFieldOptions member;
        member.label = rtx::requester;
        member.fundId = claim.fundId;
        member.members = members;
        member.filter.hasUser = true;
        member.selection = requester;
        member.optional = true;
        auto* field = new MemberSelectField(std::move(member), dialog->fieldsWidget());
        field->setObjectName(QStringLiteral("member"));
        dialog->addField(field);
        dialog->onRead([requester](RequestSearchInput& in) { in.requester = *requester; });
    }

    dialog->addDateRange(&RequestSearchInput::createdFrom, &RequestSearchInput::createdTo,
                         {QStringLiteral("تاریخ درخواست"), QStringLiteral("createdAt")}, false, 2);
    return dialog;
}

} // namespace pelvora
