#pragma once

#include "api/funds/fund_repository.h"
#include "api/rest/api_url.h"
#include "core/prefs/preferences.h"

#include <memory>

namespace pelvora {

class ApiClient;

// The upload of a picked logo failed on the way: the message names the fund's logo.
inline const QString fundLogoObjectName = QStringLiteral("لوگوی صندوق");

// GET /v1/fund, the user's funds; its path and query are also the list's response-cache key.
QUrl myFundsUrl(const ApiUrls& urls);

class FundApi : public FundRepository {
public:
    FundApi(std::shared_ptr<ApiClient> client, std::shared_ptr<Preferences> prefs);

    QCoro::Task<QList<std::shared_ptr<MyFund>>> fetchMyFunds() override;
    QCoro::Task<std::shared_ptr<Fund>> fetchFund(qint64 id) override;
    QCoro::Task<void> createFund(std::shared_ptr<Fund> fund) override;
    QCoro::Task<void> updateFund(std::shared_ptr<Fund> fund) override;
    QCoro::Task<void> deleteFund(qint64 id, QString name) override;
    QCoro::Task<std::shared_ptr<Fund>> findFundByIdentifier(QString identifier) override;
    QCoro::Task<void> setFundVariables(FundId fundId, bool memberProfileAccess) override;
    QCoro::Task<void> deleteFundLogo(FundId fundId) override;
    QCoro::Task<void> uploadFundLogo(QByteArray jpegBytes, std::optional<qint64> fundId) override;

    std::optional<DefaultFund> getDefaultFund() const override;
    QCoro::Task<void> setDefaultFund(std::optional<DefaultFund> fund) override;
    DeferredDepositPreference getDeferredDepositPreference(FundId fundId) const override;
    QCoro::Task<void> setDeferredDepositPreference(FundId fundId, DeferredDepositPreference value) override;
    std::optional<int> deferredDepositCount(const MemberListItem& row,
                                            std::optional<JalaliDate> month = std::nullopt) const override;

private:
    // Renames the stored default fund when it is this fund under another name.
    QCoro::Task<void> renameDefaultFund(qint64 id, QString name);

    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
    std::shared_ptr<Preferences> prefs_;
};

} // namespace pelvora
