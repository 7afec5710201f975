#pragma once

#include <QObject>

class QWidget;

namespace pelvora {

// Just after the first paint in the window of `screen` (the screen, a widget inside it, or a page laid over
// it before it was painted), the held first-frame work runs (noteFirstFramePainted). For the start-up
// benchmark, when PELVORA_FIRST_FRAME_EXIT is set, it prints instead "first-frame-ms <milliseconds since
// PELVORA_LAUNCH_NS> <the screen's object name>" (the launch instant in nanoseconds since the epoch, as `date
// +%s%N` gives it) and ends the program.
bool firstFrameProbeRequested();
void watchFirstFrame(QWidget* screen);

// The line printed, for both the program and the bare window of the benchmark.
void printFirstFrameTime(const QString& screen);

} // namespace pelvora
