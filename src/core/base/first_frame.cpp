/*
 * Holds callbacks until the first frame is noted as painted, then runs them in order. The two
 * flags and the queue are shared by all the functions without a lock, so calls belong on the UI
 * thread.
 */
#include "core/base/first_frame.h"

#include <utility>
#include <vector>

namespace pelvora {

namespace {

bool painted = false;
bool expected = false;

std::vector<std::function<void()>>& heldWork() {
    static std::vector<std::function<void()>> work;
    return work;
}

} // namespace

bool firstFramePainted() {
    return painted;
}

void expectFirstFrame() {
    expected = true;
}

bool firstFrameAwaited() {
    return expected && !painted;
}

void afterFirstFrame(std::function<void()> work) {
    if (!work)
        return;
    if (painted) {
        work();
        return;
    }
    heldWork().push_back(std::move(work));
}

void noteFirstFramePainted() {
    if (painted)
        return;
    // Set before the held work runs, so a nested call returns at once and the list being walked
    // does not grow.
    painted = true;
    // Work added while running is run at once by afterFirstFrame.
    std::vector<std::function<void()>> work = std::exchange(heldWork(), {});
    for (auto& w : work)
        w();
}

void forgetFirstFrame() {
    painted = false;
    expected = false;
    heldWork().clear();
}

} // namespace pelvora
