/*
 * Registers the bank repository over the API client and the preferences, with a crash reporter
 * that may be null.
 */
#include "api/funds/bank_api.h"
#include "app/registration/core_modules.h"
#include "app/registration/registration_kit.h"
#include "core/base/crash_reporter.h"
#include "core/client/api_client.h"
#include "core/prefs/preferences.h"

namespace pelvora {

void registerBankModule(DiContainer& c) {
    registerAs<BankRepository, BankApi, ApiClient, Preferences, Optional<CrashReporter>>(c);
}

} // namespace pelvora
