/*
 * Wires signing in: the repository that talks to the server, the use cases that send login codes,
 * the login itself and the factory of the sign-in page. Start-up looks that factory up and
 * installs it, so the page can be opened without going through this module.
 */
#include "api/account/auth_api.h"
#include "api/account/auth_use_cases.h"
#include "api/account/push_topic_mover.h"
#include "app/registration/core_modules.h"
#include "app/registration/registration_kit.h"
#include "app/startup/first_screens.h"
#include "core/client/api_client.h"
#include "ui_kit/feedback/report_api_error.h"

namespace pelvora {

void registerAuthModule(DiContainer& c) {
    c.registerSingleton<AuthRepository>([](DiContainer& c) -> std::shared_ptr<AuthRepository> {
        std::shared_ptr<ApiClient> client = c.get<ApiClient>();
        // Read from the client before the pointer is moved away on the next line.
        ApiUrls urls(client->apiBase());
        return std::make_shared<AuthApi>(std::move(client), std::move(urls));
    });
    registerOver<SendSmsLoginCodeUseCase, AuthRepository>(c);
    registerOver<SendEmailLoginCodeUseCase, AuthRepository>(c);
    c.registerSingleton<LoginUseCase>([](DiContainer& c) {
        std::shared_ptr<AuthRepository> repository = c.get<AuthRepository>();
        std::shared_ptr<PushMessaging> messaging = c.getOptional<PushMessaging>();
        // Without push messaging the login gets null topics, which is the case with the default
        // platform sources.
        std::shared_ptr<SignInPushTopics> topics =
            messaging ? std::make_shared<PushTopicMover>(std::move(messaging)) : nullptr;
        return std::make_shared<LoginUseCase>(std::move(repository), std::move(topics));
    });
    // The sign-in screen: each showing is a new page, which takes its use cases from the container.
    c.registerSingleton<LoginScreenFactory>([](DiContainer&) {
        // Looking the factory up builds only this wrapper; makeLoginScreen runs each time the
        // stored function is called.
        return std::make_shared<LoginScreenFactory>(LoginScreenFactory{[] { return makeLoginScreen(); }});
    });
}

} // namespace pelvora
