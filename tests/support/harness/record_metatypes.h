#pragma once

// The types of Qt Test data columns: the list records and filters. None is declared with Q_DECLARE_METATYPE:
// Qt 6 registers a column's type at its first use, and a declaration would have to come before every use in
// the whole batch of files compiled together, which a header that only some of them include cannot promise.

#include "model/ledger/deposit_filter.h"
#include "model/ledger/income_expense_filter.h"
#include "model/ledger/transfer_filter.h"
#include "model/loans/installment_filter.h"
#include "model/loans/loan.h"
#include "model/loans/loan_filter.h"
#include "model/loans/loan_turn_filter.h"
