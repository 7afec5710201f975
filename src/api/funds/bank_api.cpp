/*
 * Reads the bank list from the server, stores its JSON text in the preferences and answers lookups
 * from that text. Each server read goes through fetchBanks, which keeps the two flags in the
 * shared State up to date. Background refreshes start only while no read is running and none has
 * succeeded yet; a direct fetchAllBanks call ignores the flags. Coroutines hold the State
 * themselves, so they can finish after the BankApi is gone.
 */
#include "api/funds/bank_api.h"

#include "api/rest/api_reply.h"
#include "api/rest/api_url.h"
#include "api/rest/fallback_patterns.h"
#include "core/base/crash_reporter.h"
#include "core/client/api_client.h"
#include "core/net/api_exception.h"
#include "core/net/fire_and_forget.h"
#include "core/prefs/preferences.h"
#include "model/funds/fund_preference_keys.h"

namespace pelvora {

struct BankApi::State {
    std::shared_ptr<ApiClient> client;
    ApiUrls urls;
    std::shared_ptr<Preferences> prefs;
    std::shared_ptr<CrashReporter> crashReporter;
    bool loading = false; // a bank read is running
    bool loaded = false;  // a bank read has succeeded
};

namespace {

QCoro::Task<QString> fetchBanks(std::shared_ptr<BankApi::State> s, bool quiet) {
    s->loading = true;
    QString text;
    try {
        auto reply = s->client->get(s->urls.url(ApiPath("bank")));
        ApiResponse response = co_await std::move(reply);
        // Only the "banks" array is turned back into text, because parseBanks later reads the
        // stored text as a bare array.
        auto fresh = readFreshReply<QString>(std::move(response), [](const Json& body) {
            return QString::fromUtf8(toJsonBytes(requiredArray(replyData(body), "banks")));
        });
        text = co_await std::move(fresh);
    } catch (const ApiException&) {
        // The flag must be reset on each way out, or no background refresh would start again.
        // Since loaded stays as it was, a first read that fails can be retried by a later lookup.
        s->loading = false;
        if (quiet)
            co_return QString();
        throw;
    } catch (...) {
        // Failures other than ApiException reach the caller even when the read is quiet.
        s->loading = false;
        throw;
    }
    bool stored = true;
    try {
        auto saving = s->prefs->setString(QString(prefkey::banks), text);
        co_await std::move(saving);
    } catch (...) {
        // A failed store is reported but does not fail the read: the caller still gets the text
        // and the read counts as loaded.
        stored = false;
    }
    if (!stored && s->crashReporter)
        fireAndForget(
            s->crashReporter->reportError(ReportedError::label(QStringLiteral("fetchAllBanks error"))),
            QStringLiteral("fetchAllBanks error report"), s->crashReporter);
    s->loaded = true;
    s->loading = false;
    co_return text;
}

QCoro::Task<void> refreshBanks(std::shared_ptr<BankApi::State> s) {
    auto refresh = fetchBanks(std::move(s), true);
    (void)co_await std::move(refresh);
}

} // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): copied into State and read in one initializer
BankApi::BankApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs,
                 std::shared_ptr<CrashReporter> crashReporter)
    : state_(std::make_shared<State>(
          State{client, ApiUrls(client->apiBase()), std::move(prefs), std::move(crashReporter)})) {}

QCoro::Task<QString> BankApi::fetchAllBanks(bool quiet) {
    return fetchBanks(state_, quiet);
}

void BankApi::refreshQuietlyOnce() {
    if (!state_->loading && !state_->loaded)
        fireAndForget(refreshBanks(state_), QStringLiteral("bank refresh"), state_->crashReporter);
}

QCoro::Task<QList<Bank>> BankApi::getBanks() {
    const auto s = state_;
    std::optional<QString> text = s->prefs->getString(QString(prefkey::banks));
    if (!text) {
        // With nothing stored the caller has to wait, and the read is not quiet: a failure must
        // throw here, since a quiet one would hand empty text to the parser.
        auto strict = fetchBanks(s, false);
        text = co_await std::move(strict);
    } else if (!s->loading && !s->loaded) {
        // The stored list is returned without waiting; the refresh serves later calls.
        fireAndForget(refreshBanks(s), QStringLiteral("bank refresh"), s->crashReporter);
    }
    co_return parseBanks(parseJson(text->toUtf8()));
}

std::optional<Bank> BankApi::findCachedBank(qint64 id) {
    if (const std::optional<QString> text = state_->prefs->getString(QString(prefkey::banks))) {
        try {
            for (const Bank& bank : parseBanks(parseJson(text->toUtf8())))
                if (bank.id == id)
                    return bank;
        } catch (const ParseError&) {
            // An unreadable stored list counts as none; the refresh replaces it.
        }
    }
    // Reached when nothing is stored, the text cannot be parsed or the id is not in it.
    refreshQuietlyOnce();
    return std::nullopt;
}

} // namespace pelvora
