/*
 * Builds the fixed 401 error and copies errors as plain ApiExceptions, where a given message or
 * cached value wins even if it is empty.
 */
#include "core/net/api_exception.h"

#include "core/net/api_messages.h"

namespace pelvora {

UnauthorizedException::UnauthorizedException() : ApiException(401, api_messages::unauthorized) {}

ApiException copyApiException(const ApiException& e, std::optional<QString> message,
                              std::optional<std::any> cached) {
    return ApiException(e.statusCode, std::move(message).value_or(e.message), e.data,
                        std::move(cached).value_or(e.cached));
}

} // namespace pelvora
