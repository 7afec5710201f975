#pragma once

#include "core/session/session_store.h"
#include "features/requests/search/request_search_body.h"
#include "ui_kit/dialogs/app_dialog.h"

#include <memory>

class QPushButton;

namespace pelvora {

class FilterChipBar;
class JalaliDateField;
class MemberSelectField;

// `RequestSearchDialog`: the status chips, the requester (manager view only, among members with a user) and
// the request-date range. "جست‌وجو" closes with the new filter, "پاک‌کردن" with the type
// chips alone, "انصراف" with nothing.
class RequestSearchDialog : public AppDialog {
    Q_OBJECT
public:
    using Result = RequestFilter;
    RequestSearchDialog(TokenFundClaim claim, RequestFilter filter, QWidget* parent = nullptr);

    bool isManagerView() const { return managerView_; }
    RequestSearchInput input() const;
    FilterChipBar* statusChips() const { return chips_; }
    MemberSelectField* requesterField() const { return requester_; } // null in the own view
    JalaliDateField* fromField() const { return from_; }
    JalaliDateField* toField() const { return to_; }
    QPushButton* searchButton() const { return search_; }
    QPushButton* clearButton() const { return clear_; }
    void toggleStatus(const QString& status, bool on);
    void search();

private:
    struct Parts;
    RequestSearchDialog(std::shared_ptr<Parts> parts, TokenFundClaim claim, RequestFilter filter,
                        QWidget* parent);

    TokenFundClaim claim_;
    RequestFilter incoming_;
    bool managerView_;
    QStringList statuses_;
    std::shared_ptr<QList<MemberBrief>> requester_list_;
    FilterChipBar* chips_ = nullptr;
    MemberSelectField* requester_ = nullptr;
    JalaliDateField* from_ = nullptr;
    JalaliDateField* to_ = nullptr;
    QPushButton* search_ = nullptr;
    QPushButton* clear_ = nullptr;
};

} // namespace pelvora
