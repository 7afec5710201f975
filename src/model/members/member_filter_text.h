#pragma once

#include "core/l10n/currency.h"
#include "model/members/member_filter.h"

#include <QString>

#include <optional>

namespace pelvora {

// The chosen groups ("مدیران", "ناظران", "اعضای عادی" joined by " و "), or "اعضا" when the choice restricts
// nothing.
QString describeMemberGroups(const MemberFilter& filter);

// The one-line summary of the set criteria, segments joined by " ـ "; absent when nothing is summarised. The
// groups, the id and the withdrawal dates are left out.
std::optional<QString> describeMemberFilter(const MemberFilter& filter, Currency currency);

} // namespace pelvora
