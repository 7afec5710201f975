#pragma once

#include "app/registration/platform_singletons.h"

#include <memory>
#include <qcoro/qcorotask.h>

namespace pelvora {

class DiContainer;
class RootApp;

// Fills the container in the fixed order: the crash reporter, the platform singletons (awaited), then every
// registration module. Nothing is built.
QCoro::Task<void> fillContainer(DiContainer& c, PlatformSources sources);

// The start of the program after the crash reporter: the two trusted certificates, the container, the
// sign-in page a 401 leaves (installLoginScreenFactory), the font's licence entry, then the root view (held
// by `root`), started and shown. A failure is reported and ends the program with a message.
QCoro::Task<void> runAppStartup(std::unique_ptr<RootApp>& root);
// The same over the given platform sources (the first over defaultPlatformSources of the data folder).
QCoro::Task<void> runAppStartup(std::unique_ptr<RootApp>& root, PlatformSources sources);

// The end of a run, once the event loop has returned: the root state ends (when it has not), the root view
// goes, the sign-in page is uninstalled, the container is emptied and the first frame and licence collectors
// are forgotten. The process is then as it was before runAppStartup, so that another run may start in it.
void endAppRun(std::unique_ptr<RootApp>& root);

} // namespace pelvora
