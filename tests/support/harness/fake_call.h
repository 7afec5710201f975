#pragma once

#include "core/net/api_exception.h"
#include "support/harness/pending.h"

#include <QList>

#include <concepts>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include <qcoro/qcorotask.h>

namespace pelvora::test {

// An error that a fake throws, of the kind it was given: a ConnectionException stays one (any
// std::exception may stand, for the failures that are not the API's).
class FakeError {
public:
    FakeError() = default;
    FakeError(std::nullopt_t) {}
    template <std::derived_from<std::exception> E> FakeError(E error) : raise_(thrower(std::move(error))) {}
    FakeError(std::optional<ApiException> error) {
        if (error)
            raise_ = thrower(std::move(*error));
    }

    explicit operator bool() const { return bool(raise_); }
    void reset() { raise_ = nullptr; }
    [[noreturn]] void raise() const {
        raise_();
        std::abort(); // not reached: raise_ throws
    }

private:
    template <typename E> static std::function<void()> thrower(E error) {
        return [error = std::move(error)] { throw error; };
    }

    std::function<void()> raise_;
};

// What a fake's calls pass on their way to the answer: while `hold` is set they wait until the test settles
// it; then they fail with `error` (every call) or with the first of `failNext` (taken, one call each).
// Several calls of a fake may share one gate (a save hold for creates and updates).
struct FakeGate {
    std::shared_ptr<Pending<bool>> hold;
    FakeError error;
    QList<FakeError> failNext;

    QCoro::Task<void> pass() {
        if (std::shared_ptr<Pending<bool>> waitingFor = hold) {
            auto waiting = waitingFor->waitVoid();
            co_await std::move(waiting);
        }
        if (error)
            error.raise();
        if (!failNext.isEmpty())
            failNext.takeFirst().raise();
    }
};

// One method of a fake: every call is recorded in `calls` (as made, before its hold), passes the gate it
// shares with other methods (when given one), then its own, and is then answered by `reply`, `answerLater`
// (a task, e.g. a reply the test settles by hand) or `answer`, a function of the call (R{} when none is set).
// `Call` is the one argument the fake records, or a struct of several, so that a fake method is one line:
//     QCoro::Task<Page> fetchDepositPage(FundId, Filter f, Cursor c) override { return fetchPage({f, c}); }
template <typename R, typename Call = std::monostate> class FakeCall : public FakeGate {
public:
    using Answer = std::function<R(Call&)>;
    using LaterAnswer = std::function<QCoro::Task<R>(Call&)>;

    FakeCall() = default;
    explicit FakeCall(Answer answer) : answer(std::move(answer)) {}
    FakeCall(FakeGate& shared, Answer answer = {}) : answer(std::move(answer)), gate_(&shared) {}
    FakeCall(const FakeCall&) = delete;
    FakeCall& operator=(const FakeCall&) = delete;

    QList<Call> calls;
    Answer answer;
    LaterAnswer answerLater;
    // Run as each call is made, before its gate (a log across several methods, in the order of the calls).
    std::function<void(const Call&)> onCall;
    // While set, the calls wait for it after their gate and answer what the test settles it with.
    std::shared_ptr<Pending<std::conditional_t<std::is_void_v<R>, bool, R>>> reply;

    int count() const { return int(calls.size()); }
    // Answers every later call with `value`.
    template <typename V> void answerWith(V value) {
        answer = [value = std::move(value)](Call&) { return R(value); };
    }

    QCoro::Task<R> operator()(Call call = {}) {
        calls.append(call);
        if (onCall)
            onCall(call);
        if (gate_) {
            auto sharing = gate_->pass();
            co_await std::move(sharing);
        }
        auto passing = pass();
        co_await std::move(passing);
        if (auto settling = reply) {
            auto waiting = settling->wait();
            if constexpr (std::is_void_v<R>)
                co_await std::move(waiting);
            else
                co_return co_await std::move(waiting);
        }
        if (answerLater) {
            auto later = answerLater(call);
            co_return co_await std::move(later);
        }
        if constexpr (std::is_void_v<R>) {
            if (answer)
                answer(call);
        } else {
            if (answer)
                co_return answer(call);
            co_return R{};
        }
    }

private:
    FakeGate* gate_ = nullptr; // shared with other methods
};

// The failure of a call when the network is gone, as the API client gives it.
inline ConnectionException connectionLost() {
    return ConnectionException(QStringLiteral("اتصال به سرور برقرار نشد."));
}

// The answer of a fetch by id from `stored`, a map the fake keeps: a missing id fails with 404 and `missing`.
template <typename Map> auto fakeLookup(const Map& stored, QString missing) {
    return [&stored, missing](qint64& id) {
        if (!stored.contains(id))
            throw ApiException(404, missing);
        return stored.value(id);
    };
}

// The answer of a call that the tests of a fake do not make: it fails, so that a test that starts to make
// it learns that the fake does not stand in for it.
template <typename R> auto fakeRefusal() {
    return [](auto&) -> R { throw std::logic_error("not used by these screens"); };
}

} // namespace pelvora::test
