#include "features/requests/search/request_search_dialog.h"

#include "features/members/picker/member_select_field.h"
#include "features/requests/list/request_list_rows.h"
#include "features/requests/request_texts.h"
#include "model/requests/request_words.h"
#include "ui_kit/dialogs/search_dialog_parts.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"
#include "ui_kit/navigation/navigator.h"

#include <QPushButton>

namespace pelvora {

namespace {

namespace rtx = request_texts;

} // namespace

struct RequestSearchDialog::Parts : SearchDialogParts {
    bool managerView = true;

    AppDialogSetup setup() const {
        AppDialogSetup s = SearchDialogParts::setup(QStringLiteral("جست‌وجوی ") +
                                                    (managerView ? rtx::managerTitle : rtx::ownTitle));
        s.maxWidth = 400;
        return s;
    }
};

RequestSearchDialog::RequestSearchDialog(TokenFundClaim claim, RequestFilter filter, QWidget* parent)
    : RequestSearchDialog(
          [&] {
              auto parts = std::make_shared<Parts>();
              parts->managerView = isRequestManagerView(claim.permissions);
              return parts;
          }(),
          claim, std::move(filter), parent) {}

RequestSearchDialog::RequestSearchDialog(std::shared_ptr<Parts> parts, TokenFundClaim claim,
                                         RequestFilter filter, QWidget* parent)
    : AppDialog(parts->setup(), parent), claim_(std::move(claim)), incoming_(std::move(filter)),
      managerView_(parts->managerView), requester_list_(std::make_shared<QList<MemberBrief>>()),
      search_(parts->search), clear_(parts->clear) {
    setObjectName(QStringLiteral("requestSearchDialog"));
    const RequestSearchInput start = requestSearchInput(incoming_);
    statuses_ = start.statuses;
    *requester_list_ = start.requester;
    QWidget* content = parts->content;
    content->setObjectName(QStringLiteral("requestSearchFields"));
    auto* grid = new ResponsiveGrid(searchGridGap, std::nullopt, content);

    QList<FilterChipSetup> chips;
    QPointer<RequestSearchDialog> self(this);
    for (const QString& status : requeststatus::all())
        chips << FilterChipSetup{status, containsServerWord(statuses_, status), [self, status](bool on) {
                                     if (self)
                                         self->toggleStatus(status, on);
                                 }};
    chips_ = new FilterChipBar(chips, false, {}, content);
    chips_->setObjectName(QStringLiteral("statusChips"));
    grid->addWidget(chips_, 2);

    if (managerView_) {
        MemberSelectFieldOptions member;
        member.label = rtx::requester;
        member.fundId = claim_.fundId;
        member.filter.hasUser = true;
        member.selection = requester_list_;
        member.optional = true;
        requester_ = new MemberSelectField(std::move(member), content);
        requester_->setObjectName(QStringLiteral("member"));
        grid->addWidget(requester_);
    }

    from_ = searchDateField(QStringLiteral("تاریخ درخواست از"), QStringLiteral("createdAtFrom"), false,
                            start.createdFrom, content);
    to_ = searchDateField(QStringLiteral("تاریخ درخواست تا"), QStringLiteral("createdAtTo"), false,
                          start.createdTo, content);
    grid->addWidget(searchFieldPair(from_, to_, content), 2);

    connect(search_, &QPushButton::clicked, this, &RequestSearchDialog::search);
    connect(clear_, &QPushButton::clicked, this,
            [this] { closeWithResult(this, Result(clearedRequestFilter(incoming_))); });
    connect(parts->cancel, &QPushButton::clicked, this, [this] { closeCurrentRoute(this); });
}

void RequestSearchDialog::toggleStatus(const QString& status, bool on) {
    QStringList kept;
    for (const QString& s : statuses_)
        if (!sameServerWord(s, status))
            kept << s;
    if (on)
        kept << status;
    // The order of the chips.
    statuses_.clear();
    for (const QString& s : requeststatus::all())
        if (containsServerWord(kept, s))
            statuses_ << s;
    const QStringList& all = requeststatus::all();
    for (int i = 0; i < all.size(); ++i)
        if (i < chips_->chipCount() && chips_->isSelected(i) != containsServerWord(statuses_, all[i]))
            chips_->setSelected(i, containsServerWord(statuses_, all[i]));
}

RequestSearchInput RequestSearchDialog::input() const {
    RequestSearchInput in;
    in.statuses = statuses_;
    in.requester = *requester_list_;
    in.createdFrom = from_->text();
    in.createdTo = to_->text();
    return in;
}

void RequestSearchDialog::search() {
    closeWithResult(this, Result(buildRequestFilter(input(), incoming_)));
}

} // namespace pelvora
