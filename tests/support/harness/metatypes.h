#pragma once

// The types of Qt Test data columns: the core value types. None is declared with Q_DECLARE_METATYPE: Qt 6
// registers a column's type at its first use, and a declaration would have to come before every use in
// the whole batch of files compiled together, which a header that only some of them include cannot promise.

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "core/session/fund_permissions.h"

#include <QList>

#include <optional>
