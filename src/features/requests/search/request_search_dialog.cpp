#include "features/requests/search/request_search_dialog.h"

#include "features/members/picker/member_select_field.h"
#include "features/requests/list/request_list_rows.h"
#include "features/requests/request_texts.h"
#include "model/requests/request_words.h"
#include "ui_kit/elements/responsive_grid.h"
#include "ui_kit/fields/jalali_date_field.h"
#include "ui_kit/lists/chrome/filter_chip_bar.h"
#include "ui_kit/navigation/navigator.h"
#include "ui_kit/style/app_style.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace pelvora {

namespace {

namespace rtx = request_texts;

QPushButton* actionButton(const QString& text, const QString& key) {
    auto* button = new QPushButton(text);
    button->setObjectName(key);
    setButtonKind(button, ButtonKind::text);
    return button;
}

} // namespace

struct RequestSearchDialog::Parts {
    QWidget* content = new QWidget;
    QPushButton* search = actionButton(QStringLiteral("جست‌وجو"), QStringLiteral("searchButton"));
    QPushButton* cancel = actionButton(rtx::cancel, QStringLiteral("cancelButton"));
    QPushButton* clear = actionButton(QStringLiteral("پاک‌کردن"), QStringLiteral("clearButton"));
    bool managerView = true;

    AppDialogSetup setup() const {
        AppDialogSetup s;
        s.title = QStringLiteral("جست‌وجوی ") + (managerView ? rtx::managerTitle : rtx::ownTitle);
        s.content = content;
        s.primaryAction = search;
        s.secondaryAction = cancel;
        s.leadingAction = clear;
        s.minWidth = 304;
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
    auto* grid = new ResponsiveGrid(8, std::nullopt, content);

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

    from_ = new JalaliDateField({QStringLiteral("تاریخ درخواست از"), false, false, true}, content);
    from_->setObjectName(QStringLiteral("createdAtFrom"));
    from_->setText(start.createdFrom);
    to_ = new JalaliDateField({QStringLiteral("تاریخ درخواست تا"), false, false, true}, content);
    to_->setObjectName(QStringLiteral("createdAtTo"));
    to_->setText(start.createdTo);
    auto* dates = new QWidget(content);
    auto* row = new QHBoxLayout(dates);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(from_, 1);
    row->addWidget(to_, 1);
    grid->addWidget(dates, 2);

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
