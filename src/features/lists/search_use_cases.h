#pragma once

#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "ui_kit/fields/account_filter_chips.h"

namespace pelvora {

// What a list's search dialog reads: the currency of its amounts, the fund's accounts for its chips, and the
// members its member field offers (empty for a dialog without one).
struct SearchUseCases {
    GetCurrencyUseCase currency;
    AccountChipsUseCases accounts;
    MemberPickerUseCases members{};
};

} // namespace pelvora
