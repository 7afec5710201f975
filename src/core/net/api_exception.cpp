#include "core/net/api_exception.h"

#include "core/net/api_messages.h"

namespace pelvora {

UnauthorizedException::UnauthorizedException() : ApiException(401, api_messages::unauthorized) {}

ApiException copyApiException(const ApiException& e, std::optional<QString> message,
                              std::optional<std::any> cached) {
    return ApiException(e.statusCode, message ? std::move(*message) : e.message, e.data,
                        cached ? std::move(*cached) : e.cached);
}

} // namespace pelvora
