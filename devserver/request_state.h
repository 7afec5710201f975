// The development server's records of one area: requests, join requests and invitations, notifications.
#pragma once

namespace pelvora::devserver {

struct RequestState {};

} // namespace pelvora::devserver
