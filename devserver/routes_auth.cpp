// Sign-in by SMS code, with the password, recovery and registration steps.
#include "routes.h"

namespace pelvora::devserver {

namespace {
const char kAttemptExpired[] = "مهلت ورود به پایان رسیده است. دوباره کد تایید دریافت کنید.";
const char kAttemptLocked[] =
    "تعداد تلاش‌های ناموفق بیش از حد مجاز است. کمی بعد دوباره "
    "تلاش "
    "کنید.";

// The reserved values of a sign-in step end the attempt: "434" (or the code 434434) with 434, "423" (or
// 423423) with 423.
void endAttemptIfReserved(const std::string& value) {
    if (value == "434" || value == "434434")
        throw HttpError(434, kAttemptExpired);
    if (value == "423" || value == "423423")
        throw HttpError(423, kAttemptLocked);
}

// Same check for a mobile number. An ordinary number passes through silently and the sign-in goes
// on.
void endAttemptIfReservedMobile(std::int64_t mobile) {
    if (mobile == kExpiredMobile)
        throw HttpError(434, kAttemptExpired);
    if (mobile == kLockedMobile)
        throw HttpError(423, kAttemptLocked);
}

// Missing, zero and negative numbers all end in 422 with field "mobile", so a returned mobile is
// above zero.
std::int64_t requireMobile(const Json& sms) {
    auto mobile = optInt(sms, "mobile");
    if (!mobile || *mobile <= 0)
        throw HttpError(422, "تلفن همراه نامعتبر است.", Json{{"field", "mobile"}});
    return *mobile;
}

// A missing key and an explicit null both give nullptr; a value of another type throws. The
// pointer leads into body, so it is valid only while body lives.
const Json* optObject(const Json& body, const char* key) {
    auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return nullptr;
    if (!it->is_object())
        throw invalidField(key);
    return &*it;
}
} // namespace

// The stars are three whatever the length of the name: "abc@d" has at 3 and gives "a***@d". Text
// without "@", or starting with it, comes back unchanged.
std::string maskedEmail(const std::string& email) {
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0)
        return email;
    return email.substr(0, 1) + "***" + email.substr(at);
}

// A missing code gives false rather than an error; the callers turn that into kWrongCode. The
// number is compared as decimal text, so 12345 matches a state code of "12345".
bool codeMatches(const Context& ctx, const Json& obj, const std::string& key) {
    auto code = optInt(obj, key);
    return code && std::to_string(*code) == ctx.state.code;
}

void registerAuthRoutes(httplib::Server& server, Context& ctx) {
    server.Post("/v1/auth/sms", open(ctx, [](const httplib::Request& req, httplib::Response& res) {
                    const Json body = parseBody(req);
                    // Called for its checks alone: the reply is the same for each valid mobile.
                    requireMobile(requireObject(body, "sms"));
                    sendData(res, Json{{"numbers", Json::array({"10004000", "3000505"})}});
                }));

    server.Post("/v1/auth/email", open(ctx, [&ctx](const httplib::Request& req, httplib::Response& res) {
                    const Json body = parseBody(req);
                    const Json& sms = requireObject(body, "sms");
                    User* user = ctx.state.userByMobile(requireMobile(sms));
                    // Tested before user is, so a wrong code gets the same answer whether or not
                    // the mobile has an account.
                    if (!codeMatches(ctx, sms, "code"))
                        throw HttpError(422, kWrongCode);
                    if (!user || !user->email)
                        throw HttpError(422, "ایمیل بازیابی ثبت نشده است.");
                    sendData(res, Json{{"user", Json{{"email", maskedEmail(*user->email)}}}});
                }));

    // One address serves the registration, password and email-code steps. Nothing is kept between
    // them: the client sends mobile and code again with the extra fields, and the body's content
    // picks the branch.
    server.Post(
        "/v1/auth/login", open(ctx, [&ctx](const httplib::Request& req, httplib::Response& res) {
            const Json body = parseBody(req);
            const Json& sms = requireObject(body, "sms");
            const std::int64_t mobile = requireMobile(sms);
            if (!codeMatches(ctx, sms, "code"))
                throw HttpError(422, kWrongCode, Json{{"field", "code"}});
            // Comes after the code check, so a reserved mobile sent with a wrong code is answered
            // as a wrong code.
            endAttemptIfReservedMobile(mobile);
            const Json* userBody = optObject(body, "user");
            const Json* emailBody = optObject(body, "email");

            User* user = ctx.state.userByMobile(mobile);
            if (!user) {
                const Json* profile = userBody ? optObject(*userBody, "profile") : nullptr;
                if (!profile) {
                    sendData(res, Json::object()); // no account yet: the registration step
                    return;
                }
                const std::string firstName = requireText(*profile, "firstName");
                const std::string lastName = requireText(*profile, "lastName");
                endAttemptIfReserved(firstName);
                if (firstName.empty() || lastName.empty())
                    throw HttpError(422, "نام و نام خانوادگی را وارد کنید.");
                // Pointing user at the new account lets the shared end of the handler sign it in
                // like an existing one.
                user = &ctx.state.createUser(mobile, Json{{"firstName", firstName}, {"lastName", lastName}});
            } else if (user->password) {
                const auto password = userBody ? optString(*userBody, "password") : std::nullopt;
                // A non-null email code takes precedence: a password sent with it is not looked
                // at.
                if (emailBody && emailBody->contains("code") && !(*emailBody)["code"].is_null()) {
                    if (const auto emailCode = optInt(*emailBody, "code"))
                        endAttemptIfReserved(std::to_string(*emailCode));
                    if (!codeMatches(ctx, *emailBody, "code"))
                        throw HttpError(422, kWrongCode);
                } else if (password) {
                    endAttemptIfReserved(*password);
                    if (!passwordMatches(*user->password, *password))
                        throw HttpError(422, "رمز عبور صحیح نیست.");
                } else {
                    // Neither proof was sent, so the reply asks for one and no session is created.
                    Json ask{{"id", 0}};
                    if (user->passwordHint)
                        ask["passwordHint"] = *user->passwordHint;
                    sendData(res, Json{{"user", ask}}); // the password step
                    return;
                }
            }
            // Reached by a new account, by a passed password or email code, and by a user without
            // a password, for whom the SMS code is enough.
            const Session& session =
                ctx.state.createSession(user->id, req.remote_addr, req.get_header_value("App-Version"));
            res.set_header("jwt", ctx.signer.sign(ctx.state.tokenPayload(session)));
            sendData(res, Json{{"user", ctx.state.userJson(*user)}});
        }));
}

} // namespace pelvora::devserver
