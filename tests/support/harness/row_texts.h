#pragma once

// Texts of shown rows and amounts, as the row tests compare them.

#include "core/l10n/currency.h"
#include "core/l10n/money.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QStringList>

namespace pelvora::test {

constexpr Currency rial = Currency::rial;

// An amount as a row shows it in rials.
inline QString money(qint64 rials) {
    return formatMoney(Currency::rial, rials);
}

// The labels of a row's detail lines, in order.
inline QStringList detailLabels(const ListRowContent& content) {
    QStringList labels;
    for (const ListRowDetail& detail : content.builtDetails())
        labels << detail.label;
    return labels;
}

} // namespace pelvora::test
