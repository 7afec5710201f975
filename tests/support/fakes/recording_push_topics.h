#pragma once

#include "api/account/auth_use_cases.h"

namespace pelvora::test {

// Counts the moves to the signed-in user's push topics.
class RecordingPushTopics : public SignInPushTopics {
public:
    int moves = 0;
    void startUserTopics() override { ++moves; }
};

} // namespace pelvora::test
