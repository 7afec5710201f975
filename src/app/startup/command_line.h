#pragma once

#include <optional>

namespace pelvora {

// `--help` (`-h`) and `--version` (`-v`) answered on the terminal, as a Qt program does, before anything of
// the program is made (no window, no data folder): the exit status to end with, or nothing when the
// arguments ask for neither (Qt's own options, such as -platform, are the application's to read). The
// application's name and version must be set.
std::optional<int> answerTerminalOptions(int argc, char** argv);

} // namespace pelvora
