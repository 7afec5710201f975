#pragma once

#include <coroutine>
#include <functional>

namespace pelvora {

// The moment the first screen has been painted. Work that the first frame need not wait for (loading
// system backends, for one) is held until then.
bool firstFramePainted();
// Called when a first screen is on its way; firstFrameAwaited() is true from then until it is painted.
void expectFirstFrame();
bool firstFrameAwaited();
// Runs `work` on the UI thread once the first frame has been painted; at once when it already has.
void afterFirstFrame(std::function<void()> work);
// Marks the first frame as painted and runs the held work, in the order it was given. Later calls do nothing.
void noteFirstFramePainted();
// Awaited by a coroutine whose next step the first frame need not wait for: it resumes on the UI thread
// once the first frame has been painted when one is on its way, at once otherwise. Forgetting the first
// frame before it is painted leaves the coroutine suspended.
struct UntilFirstFrame {
    bool await_ready() const noexcept { return !firstFrameAwaited(); }
    void await_suspend(std::coroutine_handle<> waiting) const {
        afterFirstFrame([waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}
};
// Back to the state before any first screen: nothing expected, nothing painted, the held work dropped. For a
// run of the program that ended, so that another run in the same process waits for its own first frame.
void forgetFirstFrame();

} // namespace pelvora
