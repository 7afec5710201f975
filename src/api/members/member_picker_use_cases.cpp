/*
 * Builds the picker's member stream over a given repository or the one registered in the
 * container; without a registered one, the callable is left empty.
 */
#include "api/members/member_picker_use_cases.h"

#include "api/members/member_use_cases.h"
#include "core/base/di_container.h"

namespace pelvora {

MemberPickerUseCases MemberPickerUseCases::over(std::shared_ptr<MemberRepository> members) {
    return {WatchMemberSummaryUseCase(std::move(members))};
}

MemberPickerUseCases MemberPickerUseCases::fromContainer() {
    std::shared_ptr<MemberRepository> members = DiContainer::instance().tryGet<MemberRepository>();
    return members ? over(std::move(members)) : MemberPickerUseCases{};
}

} // namespace pelvora
