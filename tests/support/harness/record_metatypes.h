#pragma once

// Qt Test data columns of the list records and filters, declared once for every test file.

#include "model/ledger/deposit_filter.h"
#include "model/ledger/income_expense_filter.h"
#include "model/ledger/transfer_filter.h"
#include "model/loans/installment_filter.h"
#include "model/loans/loan.h"
#include "model/loans/loan_filter.h"
#include "model/loans/loan_turn_filter.h"

#include <QMetaType>

Q_DECLARE_METATYPE(pelvora::DepositFilter)
Q_DECLARE_METATYPE(pelvora::IncomeExpenseFilter)
Q_DECLARE_METATYPE(pelvora::TransferFilter)
Q_DECLARE_METATYPE(pelvora::InstallmentFilter)
Q_DECLARE_METATYPE(pelvora::LoanFilter)
Q_DECLARE_METATYPE(pelvora::LoanTurnFilter)
Q_DECLARE_METATYPE(pelvora::LoanListItem)
