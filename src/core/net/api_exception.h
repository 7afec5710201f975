#pragma once

#include "core/storage/cached_response.h"

#include <QString>

#include <any>
#include <exception>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace pelvora {

// The one error of every API call. `cached` is empty, a CachedResponse (set by ApiClient on a failed GET),
// or the parsed stale result after a fallback; read it with std::any_cast<T>(&e.cached).
class ApiException : public std::exception {
public:
    ApiException(int statusCode, QString message, std::optional<nlohmann::ordered_json> data = std::nullopt,
                 std::any cached = {})
        : statusCode(statusCode), message(std::move(message)), data(std::move(data)),
          cached(std::move(cached)), what_(this->message.toStdString()) {}

    const char* what() const noexcept override { return what_.c_str(); }

    int statusCode;
    QString message;
    std::optional<nlohmann::ordered_json> data; // the `data` object of the error body
    std::any cached;

private:
    std::string what_;
};

// No connectivity, a time-out or a transport failure: status 0, no data.
class ConnectionException : public ApiException {
public:
    explicit ConnectionException(QString message, std::any cached = {})
        : ApiException(0, std::move(message), std::nullopt, std::move(cached)) {}
};

// A 401 that survived the resends; the user has been signed out.
class UnauthorizedException : public ApiException {
public:
    UnauthorizedException();
};

// A plain ApiException with the same status and data, and the given message and cached where given.
ApiException copyApiException(const ApiException& e, std::optional<QString> message = std::nullopt,
                              std::optional<std::any> cached = std::nullopt);

} // namespace pelvora
