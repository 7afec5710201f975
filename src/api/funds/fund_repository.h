#pragma once

#include "model/funds/default_fund.h"
#include "model/funds/deferred_deposit_preference.h"
#include "model/funds/fund.h"
#include "model/funds/fund_id.h"
#include "model/members/member.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

// The funds of the signed-in user, one fund, and the fund's own settings.
class FundRepository {
public:
    virtual ~FundRepository() = default;

    // Sorted by id; keeps the stored default fund in step with a fresh reply. Stale fallback.
    virtual QCoro::Task<QList<std::shared_ptr<MyFund>>> fetchMyFunds() = 0;
    // Stale fallback; a fresh reply renames the stored default fund.
    virtual QCoro::Task<std::shared_ptr<Fund>> fetchFund(qint64 id) = 0;
    // Writes the new id into the fund.
    virtual QCoro::Task<void> createFund(std::shared_ptr<Fund> fund) = 0;
    virtual QCoro::Task<void> updateFund(std::shared_ptr<Fund> fund) = 0;
    // `name` as the user typed it to confirm.
    virtual QCoro::Task<void> deleteFund(qint64 id, QString name) = 0;
    virtual QCoro::Task<std::shared_ptr<Fund>> findFundByIdentifier(QString identifier) = 0;
    virtual QCoro::Task<void> setFundVariables(FundId fundId, bool memberProfileAccess) = 0;
    virtual QCoro::Task<void> deleteFundLogo(FundId fundId) = 0;
    // POST of the JPEG bytes, then the same bytes to the upload address handed back.
    virtual QCoro::Task<void> uploadFundLogo(QByteArray jpegBytes, std::optional<qint64> fundId) = 0;

    virtual std::optional<DefaultFund> getDefaultFund() const = 0;
    virtual QCoro::Task<void> setDefaultFund(std::optional<DefaultFund> fund) = 0;
    virtual DeferredDepositPreference getDeferredDepositPreference(FundId fundId) const = 0;
    virtual QCoro::Task<void> setDeferredDepositPreference(FundId fundId,
                                                           DeferredDepositPreference value) = 0;
    // The overdue-deposit count of a member row, or nothing when the fund's choice is off.
    virtual std::optional<int> deferredDepositCount(const MemberListItem& row,
                                                    std::optional<JalaliDate> month = std::nullopt) const = 0;
};

} // namespace pelvora
