#pragma once

namespace pelvora {

class DiContainer;

// The registration modules of the features, one file each: the resource's repository under its interface
// (built as its *Api), then one use case per operation under its own class. They build nothing.
void registerUserModule(DiContainer& c);
void registerUserSessionModule(DiContainer& c);
void registerFundModule(DiContainer& c);
void registerFundAccountModule(DiContainer& c);
void registerMemberModule(DiContainer& c);
void registerDepositModule(DiContainer& c);
void registerLoanModule(DiContainer& c);
void registerInstallmentModule(DiContainer& c);
void registerLoanTurnModule(DiContainer& c);
void registerIncomeExpenseModule(DiContainer& c);
void registerTransferModule(DiContainer& c);
void registerRequestModule(DiContainer& c);
void registerNotificationModule(DiContainer& c);
void registerInboxModule(DiContainer& c);
void registerExportModule(DiContainer& c);
void registerUpdateModule(DiContainer& c);
void registerImportModule(DiContainer& c);
void registerMemberReportModule(DiContainer& c);
// The screens that other screens open by type: the user home, the fund routes, the settings tab, and the
// opener of external links.
void registerScreenModule(DiContainer& c);

} // namespace pelvora
