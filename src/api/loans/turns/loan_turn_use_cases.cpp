/*
 * Saves a loan turn through the repository, choosing update or create by its id, and then stores
 * the day choice.
 */
#include "api/loans/turns/loan_turn_use_cases.h"

#include "core/net/fire_and_forget.h"

namespace pelvora {

QCoro::Task<LoanTurnListItem> SaveLoanTurnUseCase::operator()(std::optional<bool> precondition, FundId fundId,
                                                              std::optional<qint64> requestId,
                                                              LoanTurnListItem turn) const {
    // A copy in the coroutine's frame keeps the repository alive even if the use case is destroyed
    // while the save is suspended.
    const auto repository = repository_;
    // Read now, because the create below moves the turn away.
    const bool hasDay = turn.hasDay();
    if (turn.id != 0) {
        auto update = repository->updateLoanTurn(fundId, turn);
        co_await std::move(update);
    } else {
        auto create =
            repository->createLoanTurn(fundId, std::move(turn), precondition.value_or(true), requestId);
        turn = co_await std::move(create);
    }
    fireAndForget(repository->saveTurnHasDay(hasDay), QStringLiteral("saveTurnHasDay"));
    co_return turn;
}

} // namespace pelvora
