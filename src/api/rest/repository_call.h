#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace pelvora {

namespace detail {

template <typename Repository, typename Result, typename... Args> struct MemberSignature {};

template <typename C, typename R, typename... A> MemberSignature<C, R, A...> memberSignature(R (C::*)(A...));
template <typename C, typename R, typename... A>
MemberSignature<C, R, A...> memberSignature(R (C::*)(A...) const);

template <auto Method, typename Signature = decltype(memberSignature(Method))> class RepositoryCallOf;

template <auto Method, typename Repository, typename Result, typename... Args>
class RepositoryCallOf<Method, MemberSignature<Repository, Result, Args...>> {
public:
    explicit RepositoryCallOf(std::shared_ptr<Repository> repository) : repository_(std::move(repository)) {}
    // By-value parameters are moved into the call; references pass through.
    Result operator()(Args... args) const {
        return std::invoke(Method, *repository_, std::forward<Args>(args)...);
    }

private:
    std::shared_ptr<Repository> repository_;
};

} // namespace detail

// A use case that only forwards one call of a repository (or a store): the repository class, the result
// and the parameters come from the member pointer, const or not, virtual members of interfaces included.
//   using GetFundUseCase = RepositoryCall<&FundRepository::fetchFund>;
//   GetFundUseCase getFund(std::make_shared<FundApi>(client, prefs));
//   std::shared_ptr<Fund> fund = co_await getFund(7);
// Default arguments of the member are not carried: callers pass every argument.
// Two aliases of one member pointer are one C++ type, so one identity in DiContainer (which keys by type):
// give each use case its own member.
template <auto Method> class RepositoryCall : public detail::RepositoryCallOf<Method> {
public:
    using detail::RepositoryCallOf<Method>::RepositoryCallOf;
};

} // namespace pelvora
