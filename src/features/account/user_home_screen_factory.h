#pragma once

class QWidget;

namespace pelvora {

// Builds the user home page; registered in the container by the user home. The lock screen and the
// sign-in screens replace the stack with the page it makes.
class UserHomeScreenFactory {
public:
    virtual ~UserHomeScreenFactory() = default;
    // openDefaultFund: the funds tab opens the stored default fund right after its first frame.
    virtual QWidget* makeUserHome(bool openDefaultFund) = 0;
};

} // namespace pelvora
