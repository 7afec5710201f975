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

} // namespace

RequestSearchDialog::RequestSearchDialog(const TokenFundClaim& claim, const RequestFilter& filter,
                                         QWidget* parent)
    : SearchDialog(QStringLiteral("جست‌وجوی ") +
                       (isRequestManagerView(claim.permissions) ? rtx::managerTitle : rtx::ownTitle),
                   filter, requestSearchInput(filter), parent, Width::narrow),
      managerView_(isRequestManagerView(claim.permissions)) {
    setObjectName(QStringLiteral("requestSearchDialog"));
    useFieldGrid(QStringLiteral("requestSearchFields"));

    QList<FilterChipSetup> chips;
    QPointer<RequestSearchDialog> self(this);
    for (const QString& status : requeststatus::all())
        chips << FilterChipSetup{status, containsServerWord(state().statuses, status),
                                 [self, status](bool on) {
                                     if (self)
                                         self->toggleStatus(status, on);
                                 }};
    chips_ = new FilterChipBar(chips, false, {}, fieldsWidget());
    chips_->setObjectName(QStringLiteral("statusChips"));
    addField(chips_, 2);

    if (managerView_) {
        auto requester = std::make_shared<QList<MemberBrief>>(state().requester);
        MemberSelectFieldOptions member;
        member.label = rtx::requester;
        member.fundId = claim.fundId;
        member.filter.hasUser = true;
        member.selection = requester;
        member.optional = true;
        requester_ = new MemberSelectField(std::move(member), fieldsWidget());
        requester_->setObjectName(QStringLiteral("member"));
        addField(requester_);
        onRead([requester](RequestSearchInput& in) { in.requester = *requester; });
    }

    dates_ = addDatePair({QStringLiteral("تاریخ درخواست از"), QStringLiteral("createdAtFrom")},
                         {QStringLiteral("تاریخ درخواست تا"), QStringLiteral("createdAtTo")}, false,
                         &RequestSearchInput::createdFrom, &RequestSearchInput::createdTo, 2);
}

void RequestSearchDialog::toggleStatus(const QString& status, bool on) {
    QStringList& statuses = state().statuses;
    QStringList kept;
    for (const QString& s : statuses)
        if (!sameServerWord(s, status))
            kept << s;
    if (on)
        kept << status;
    // The order of the chips.
    statuses.clear();
    for (const QString& s : requeststatus::all())
        if (containsServerWord(kept, s))
            statuses << s;
    const QStringList& all = requeststatus::all();
    for (int i = 0; i < all.size(); ++i)
        if (i < chips_->chipCount() && chips_->isSelected(i) != containsServerWord(statuses, all[i]))
            chips_->setSelected(i, containsServerWord(statuses, all[i]));
}

} // namespace pelvora
