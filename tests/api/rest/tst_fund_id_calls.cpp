/*
 * Checks at compile time that the use cases taking a fund id and a record id accept them in that
 * order alone. A type trait asks for every listed use case whether the right call compiles and
 * whether the swapped and the bare integer calls don't. A violated rule therefore stops the build,
 * and at run time there is nothing left to test.
 */
#include "api/funds/fund_account_use_cases.h"
#include "api/ledger/deposit_use_cases.h"
#include "api/ledger/income_expense_use_cases.h"
#include "api/ledger/transfer_use_cases.h"
#include "api/loans/installments/installment_use_cases.h"
#include "api/loans/loan_use_cases.h"
#include "api/loans/turns/loan_turn_use_cases.h"
#include "api/members/member_use_cases.h"
#include "api/requests/request_use_cases.h"

#include <QtTest>

#include <type_traits>

using namespace pelvora;

namespace {

// A call of the fund id and a record id compiles only in that order: the ids swapped, or a bare integer
// for the fund, do not.
template <typename Call, typename... Rest>
constexpr bool fundIdFirstOnly = std::is_invocable_v<const Call&, FundId, qint64, Rest...> &&
                                 !std::is_invocable_v<const Call&, qint64, FundId, Rest...> &&
                                 !std::is_invocable_v<const Call&, qint64, qint64, Rest...>;

// These two rules carry the rest: with an implicit conversion in either direction, swapped ids
// would compile. Explicit construction, as in FundId(2), remains possible.
static_assert(!std::is_convertible_v<qint64, FundId>);
static_assert(!std::is_convertible_v<FundId, qint64>);

// The trait also demands that the correct call works. Without that, a use case with a different
// number of parameters would pass, since the wrong calls would fail for an unrelated reason. A new
// use case is covered only once it is listed here.
static_assert(fundIdFirstOnly<GetDepositUseCase>);
static_assert(fundIdFirstOnly<DeleteDepositUseCase>);
static_assert(fundIdFirstOnly<GetFundAccountUseCase>);
static_assert(fundIdFirstOnly<DeleteFundAccountUseCase>);
static_assert(fundIdFirstOnly<GetIncomeExpenseUseCase>);
// This call takes a third argument, which the trait appends to all three forms.
static_assert(fundIdFirstOnly<DeleteIncomeExpenseUseCase, std::optional<qint64>>);
static_assert(fundIdFirstOnly<GetTransferUseCase>);
static_assert(fundIdFirstOnly<DeleteTransferUseCase>);
static_assert(fundIdFirstOnly<GetLoanUseCase>);
static_assert(fundIdFirstOnly<DeleteLoanUseCase>);
static_assert(fundIdFirstOnly<DeleteInstallmentUseCase>);
static_assert(fundIdFirstOnly<GetLoanTurnUseCase>);
static_assert(fundIdFirstOnly<DeleteLoanTurnUseCase>);
static_assert(fundIdFirstOnly<GetMemberDetailsUseCase>);
static_assert(fundIdFirstOnly<GetMemberReportUseCase>);
static_assert(fundIdFirstOnly<DeleteMemberUseCase>);
static_assert(fundIdFirstOnly<DeleteMemberAvatarUseCase>);
static_assert(fundIdFirstOnly<DeleteRequestUseCase>);

} // namespace

// The checks above are the test: this program builds only while they hold.
class TestFundIdCalls : public QObject {
    Q_OBJECT

private slots:
    // The empty slot gives the test runner something to report once the program has been built.
    void swappedIdsDoNotCompile() {}
};

PELVORA_GUILESS_TEST(TestFundIdCalls)
#include "tst_fund_id_calls.moc"
