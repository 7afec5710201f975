#pragma once

#include <QStringView>

namespace pelvora::field_titles {

// The titles of the record fields that the model's filter summaries and column titles share with the kit's
// forms, search fields and row menus: each spelled here once.
inline constexpr QStringView amount = u"مبلغ";
inline constexpr QStringView trackingCode = u"کد پیگیری";
inline constexpr QStringView description = u"توضیحات";
inline constexpr QStringView membershipNumber = u"شماره عضویت";

} // namespace pelvora::field_titles
