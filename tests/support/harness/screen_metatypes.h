#pragma once

// The types of Qt Test data columns: the kit's and the screens' modes. None is declared with
// Q_DECLARE_METATYPE: Qt 6 registers a column's type at its first use, and a declaration would have to come
// before every use in the whole batch of files compiled together, which a header that only some of them
// include cannot promise.

#include "features/ledger/ledger_routes.h"
#include "ui_kit/forms/form_page.h"
#include "ui_kit/lists/chrome/export_type.h"
#include "ui_kit/lists/paged_list_model.h"
