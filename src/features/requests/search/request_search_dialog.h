#pragma once

#include "core/session/session_store.h"
#include "features/requests/search/request_search_body.h"
#include "ui_kit/dialogs/search_dialog.h"

namespace pelvora {

class FilterChipBar;
class MemberSelectField;

// `RequestSearchDialog`: the status chips, the requester (manager view only, among members with a user) and
// the request-date range. "جست‌وجو" closes with the new filter, "پاک‌کردن" with the type
// chips alone, "انصراف" with nothing.
class RequestSearchDialog : public SearchDialog<RequestFilter, RequestSearchInput> {
    Q_OBJECT
public:
    RequestSearchDialog(const TokenFundClaim& claim, const RequestFilter& filter, QWidget* parent = nullptr);

    bool isManagerView() const { return managerView_; }
    FilterChipBar* statusChips() const { return chips_; }
    MemberSelectField* requesterField() const { return requester_; } // null in the own view
    JalaliDateField* fromField() const { return dates_.from; }
    JalaliDateField* toField() const { return dates_.to; }
    void toggleStatus(const QString& status, bool on);

private:
    std::variant<RequestFilter, QString> builtFilter(const RequestSearchInput& input) const override {
        return buildRequestFilter(input, incoming());
    }
    RequestFilter clearedFilter() const override { return clearedRequestFilter(incoming()); }

    bool managerView_;
    FilterChipBar* chips_ = nullptr;
    MemberSelectField* requester_ = nullptr;
    SearchPair<JalaliDateField> dates_{};
};

} // namespace pelvora
