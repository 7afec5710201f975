#pragma once

#include "api/account/auth_repository.h"
#include "api/rest/api_url.h"

#include <memory>

namespace pelvora {

class ApiClient;

// AuthRepository over the REST API (/auth/sms, /auth/email, /auth/login). ApiClient keeps the token of
// the reply's "jwt" header.
class AuthApi : public AuthRepository {
public:
    AuthApi(std::shared_ptr<ApiClient> client, ApiUrls urls);

    QCoro::Task<std::optional<QStringList>> sendSmsLoginCode(qint64 mobile) override;
    QCoro::Task<QString> sendEmailLoginCode(SmsLoginCode sms) override;
    QCoro::Task<std::optional<User>> signIn(SmsLoginCode sms, std::optional<EmailLoginCode> email,
                                            std::optional<User> user) override;

private:
    std::shared_ptr<ApiClient> client_;
    ApiUrls urls_;
};

} // namespace pelvora
