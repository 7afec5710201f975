#pragma once

// Qt Test data columns of the core value types, declared once for every test file (the files of an area are
// compiled together).

#include "core/l10n/currency.h"
#include "core/l10n/jalali_date.h"
#include "core/session/fund_permissions.h"

#include <QList>
#include <QMetaType>

#include <optional>

Q_DECLARE_METATYPE(pelvora::AccessLevel)
Q_DECLARE_METATYPE(pelvora::Currency)
Q_DECLARE_METATYPE(pelvora::JalaliDate)
Q_DECLARE_METATYPE(std::optional<pelvora::JalaliDate>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(QList<qint64>)
