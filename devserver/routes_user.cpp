// The signed-in user's profile, settings, password and recovery e-mail.
#include <regex>

#include "routes.h"

namespace pelvora::devserver {

namespace {
// Shared by checkAccountPassword and the POST and PUT password handlers, so a failed password
// check reads the same everywhere.
const char kWrongPassword[] = "رمز عبور صحیح نیست.";

// Optional profile texts that readProfile copies under the same key with no check of their
// content. A field that needs validation, such as birthDate or bankID, is handled separately
// there.
const char* const kProfileTexts[] = {"gender",   "fatherName", "nationalNumber",    "landline",
                                     "address",  "postalCode", "bankAccountNumber", "bankCardNumber",
                                     "bankSheba"};

// Builds a fresh object from the known keys instead of merging into the old profile. Unknown keys
// are dropped, and an optional field that yields no value is absent from the result: input with
// only firstName, lastName and gender gives exactly those three keys. Any failure throws before
// the caller assigns, so the stored profile then stays as it was.
Json readProfile(const Context& ctx, const Json& in) {
    const std::string firstName = requireText(in, "firstName");
    const std::string lastName = requireText(in, "lastName");
    // Catches names that are present but empty, which requireText has let through by this point.
    if (firstName.empty() || lastName.empty())
        throw HttpError(422, "نام و نام خانوادگی را وارد کنید.");
    Json out{{"firstName", firstName}, {"lastName", lastName}};
    for (const char* key : kProfileTexts)
        if (auto value = optString(in, key))
            out[key] = *value;
    if (auto birthDate = optString(in, "birthDate")) {
        if (!isApiDate(*birthDate))
            throw invalidField("birthDate");
        out["birthDate"] = *birthDate;
    }
    if (auto bankId = optInt(in, "bankID")) {
        // The id must be a key of ctx.state.banks, so a stored profile never gains a bankID that
        // was unknown when it was saved.
        if (!ctx.state.banks.count(*bankId))
            throw HttpError(422, "بانک انتخاب‌شده یافت نشد.",
                            Json{{"field", "bankID"}});
        out["bankID"] = *bankId;
    }
    return out;
}

// The account password, when the account has one, must be given and right.
void checkAccountPassword(const User& user, const Json& body) {
    // An account without a password passes at once, even if the body has no "user" object.
    if (!user.password)
        return;
    // contains() has to run before the lookup, because operator[] on a const Json must not be
    // given a missing key. A missing or non-object "user" becomes a null pointer, which then
    // counts as no password given and not as a malformed body.
    const Json* userBody = body.contains("user") && body["user"].is_object() ? &body["user"] : nullptr;
    const auto given = userBody ? optString(*userBody, "password") : std::nullopt;
    if (!given || !passwordMatches(*user.password, *given))
        throw HttpError(422, kWrongPassword);
}

bool validEmail(const std::string& email) {
    // Static, so the pattern is compiled once, on the first call, and reused.
    static const std::regex pattern(
        R"(^[^<>()\[\]\\.,;:\s@"]+(\.[^<>()\[\]\\.,;:\s@"]+)*@([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}$)");
    // The length test comes first, so input of 200 bytes or more never reaches the regex.
    return email.size() < 200 && std::regex_match(email, pattern);
}
} // namespace

void registerUserRoutes(httplib::Server& server, Context& ctx) {
    server.Get("/v1/user/profile",
               authed(ctx, [&ctx](const httplib::Request&, httplib::Response& res, Auth& auth) {
                   sendData(res, Json{{"user", ctx.state.userJson(auth.user)}});
               }));

    server.Put("/v1/user/profile",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   const Json body = parseBody(req);
                   // Replaces the whole profile, so a client has to send every field it wants to
                   // keep.
                   auth.user.profile = readProfile(ctx, requireObject(body, "profile"));
                   sendData(res, Json::object());
               }));

    server.Get("/v1/user/settings",
               authed(ctx, [&ctx](const httplib::Request&, httplib::Response& res, Auth& auth) {
                   sendData(res, Json{{"user", ctx.state.userJson(auth.user)}});
               }));

    server.Put("/v1/user/settings",
               authed(ctx, [](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   const Json body = parseBody(req);
                   const Json& settings = requireObject(body, "settings");
                   // A null member leaves that setting as it is.
                   const auto sms = optBool(settings, "sms");
                   // All three settings are read before one is written, so an exception while
                   // reading leaves none of them changed.
                   const auto email = optBool(settings, "email");
                   const auto invite = optBool(settings, "invite");
                   if (sms)
                       auth.user.smsNotify = *sms;
                   if (email)
                       auth.user.emailNotify = *email;
                   if (invite)
                       auth.user.invite = *invite;
                   sendData(res, Json::object());
               }));

    server.Post("/v1/user/password",
                authed(ctx, [](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    const Json body = parseBody(req);
                    const std::string given = requireText(requireObject(body, "user"), "password");
                    // Only checks the password and changes nothing. Unlike checkAccountPassword,
                    // it refuses an account that has no password, with the same message as for a
                    // wrong one.
                    if (!auth.user.password || !passwordMatches(*auth.user.password, given))
                        throw HttpError(422, kWrongPassword);
                    sendData(res, Json::object());
                }));

    server.Put(
        "/v1/user/password", authed(ctx, [](const httplib::Request& req, httplib::Response& res, Auth& auth) {
            const Json body = parseBody(req);
            const Json& user = requireObject(body, "user");
            const auto oldPassword = optString(user, "oldPassword");
            const auto newPassword = optString(user, "newPassword");
            const auto hint = optString(user, "passwordHint");
            // The old password is needed only when one is set; when setting the first password,
            // oldPassword is ignored. This runs ahead of both branches below, so removing a
            // password needs the old one as well.
            if (auth.user.password && (!oldPassword || !passwordMatches(*auth.user.password, *oldPassword)))
                throw HttpError(422, kWrongPassword);
            // No new password means removal, and the hint goes with it, so no hint is left for a
            // password that is gone.
            if (!newPassword) {
                auth.user.password.reset();
                auth.user.passwordHint.reset();
            } else {
                // A password can only be set once a recovery address is confirmed; a pending one
                // doesn't count. DELETE /v1/user/email keeps the same rule from the other side by
                // clearing the password with the address.
                if (!auth.user.email)
                    throw HttpError(422, "ابتدا یک ایمیل بازیابی ثبت کنید.");
                // "abc" has size 3 and is refused, "abcd" passes.
                if (newPassword->size() < 4)
                    throw HttpError(422, "رمز عبور باید حداقل ۴ نویسه باشد.");
                auth.user.password = hashPassword(*newPassword);
                // Overwrites the hint even when none was sent, so an old hint doesn't outlive the
                // password it belonged to.
                auth.user.passwordHint = hint;
            }
            sendData(res, Json::object());
        }));

    server.Patch("/v1/user/password",
                 authed(ctx, [](const httplib::Request&, httplib::Response& res, Auth& auth) {
                     if (!auth.user.email)
                         throw HttpError(422, "ایمیل بازیابی ثبت نشده است.");
                     // Only the masked form of the address goes into the reply.
                     sendData(res, Json{{"user", Json{{"email", maskedEmail(*auth.user.email)}}}});
                 }));

    server.Delete("/v1/user/password",
                  authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      const Json body = parseBody(req);
                      // The code takes the place of the old password here, so a user who has
                      // forgotten it can still remove it. The recovery address stays set.
                      if (!codeMatches(ctx, requireObject(body, "email"), "code"))
                          throw HttpError(422, kWrongCode);
                      auth.user.password.reset();
                      auth.user.passwordHint.reset();
                      sendData(res, Json::object());
                  }));

    server.Post("/v1/user/email",
                authed(ctx, [](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                    const Json body = parseBody(req);
                    // Runs before the address is read, so with a wrong password the caller gets
                    // that error whatever the address looks like.
                    checkAccountPassword(auth.user, body);
                    const std::string email = requireText(requireObject(body, "email"), "email");
                    if (!validEmail(email))
                        throw HttpError(422, "ایمیل نامعتبر است.", Json{{"field", "email"}});
                    // Held apart from email, so a confirmed address stays in force until PUT
                    // /v1/user/email accepts the code. A second POST overwrites the pending
                    // address, and only the latest can be confirmed.
                    auth.user.pendingEmail = email; // the code "sent" to it is the sign-in code
                    sendData(res, Json::object());
                }));

    server.Put("/v1/user/email",
               authed(ctx, [&ctx](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                   const Json body = parseBody(req);
                   checkAccountPassword(auth.user, body);
                   // Second step after POST /v1/user/email: without a pending address there is
                   // nothing to confirm, and the copy below would empty the confirmed one.
                   if (!auth.user.pendingEmail)
                       throw HttpError(422, "ابتدا ایمیل بازیابی را وارد کنید.");
                   if (!codeMatches(ctx, requireObject(body, "email"), "code"))
                       throw HttpError(422, kWrongCode);
                   // Copy first, then reset; the other order would lose the address. Clearing the
                   // pending value means that repeating the request fails the check above.
                   auth.user.email = auth.user.pendingEmail;
                   auth.user.pendingEmail.reset();
                   sendData(res, Json::object());
               }));

    server.Delete("/v1/user/email",
                  authed(ctx, [](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                      const Json body = parseBody(req);
                      checkAccountPassword(auth.user, body);
                      // Without a recovery address the password cannot stay.
                      auth.user.email.reset();
                      // Drops an unconfirmed address too, otherwise a later PUT with the code
                      // could still make it the recovery address.
                      auth.user.pendingEmail.reset();
                      auth.user.password.reset();
                      auth.user.passwordHint.reset();
                      sendData(res, Json::object());
                  }));
}

} // namespace pelvora::devserver
