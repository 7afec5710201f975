#pragma once

#include <QtGlobal>

#include <compare>

namespace pelvora {

// The id of a fund where a call also takes the id of one of its records. It is made only explicitly from
// an integer, so that a call written with the two ids swapped does not compile:
//   deleteDeposit(FundId(fund->id), depositId);  // fine
//   deleteDeposit(depositId, FundId(fund->id));  // does not compile
class FundId {
public:
    constexpr explicit FundId(qint64 id) noexcept : id_(id) {}
    constexpr qint64 value() const noexcept { return id_; }
    friend constexpr auto operator<=>(FundId, FundId) = default;

private:
    qint64 id_;
};

} // namespace pelvora
