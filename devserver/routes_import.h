// The first-generation import: POST /v1/fund/{id}/account/{id}/import/1 (served where the import base
// points).
#pragma once

#include <httplib.h>

#include "http_context.h"

namespace pelvora::devserver {

void registerImportRoutes(httplib::Server& server, Context& ctx);

} // namespace pelvora::devserver
