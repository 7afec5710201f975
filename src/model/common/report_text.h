#pragma once

#include "model/common/report_row.h"

#include <QString>

#include <optional>

namespace pelvora {

// A text cell of a report row, or nothing for an absent text.
inline std::optional<ReportValue> textOrNothing(const std::optional<QString>& text) {
    return text ? std::optional<ReportValue>(*text) : std::nullopt;
}

} // namespace pelvora
