/*
 * Declares the calls through which other screens reach the member form and the two member
 * searches, each returning a task with an optional result so that callers can await the answer.
 */
#pragma once

#include "api/members/member_picker_use_cases.h"
#include "api/settings/settings_use_cases.h"
#include "features/members/form/member_form_screen.h"
#include "model/members/member_filter.h"

#include <optional>

#include <qcoro/qcorotask.h>

namespace pelvora {

class Navigator;

// Typed openers of the member form (its use cases from the container) and the member search dialogs.
QCoro::Task<std::optional<MemberFormResult>> openMemberForm(Navigator* navigator, MemberFormArgs args);
// The given filter is passed to the dialog; the awaited answer is a filter again, or none.
QCoro::Task<std::optional<MemberFilter>> openMemberSearch(const QWidget* context, GetCurrencyUseCase currency,
                                                          MemberPickerUseCases members, TokenFundClaim claim,
                                                          MemberFilter filter);
// As openMemberSearch, for withdrawn members and without a currency.
QCoro::Task<std::optional<MemberFilter>> openWithdrawnMemberSearch(const QWidget* context,
                                                                   MemberPickerUseCases members,
                                                                   TokenFundClaim claim, MemberFilter filter);

} // namespace pelvora
