#pragma once

// Qt Test data columns of the kit's and the screens' modes, declared once for every test file.

#include "features/ledger/ledger_routes.h"
#include "ui_kit/forms/form_page.h"
#include "ui_kit/lists/chrome/export_type.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QMetaType>

Q_DECLARE_METATYPE(pelvora::ExportType)
Q_DECLARE_METATYPE(pelvora::FormMode)
Q_DECLARE_METATYPE(pelvora::PagedListView)
Q_DECLARE_METATYPE(pelvora::SaveIncomeExpenseScreenMode)
