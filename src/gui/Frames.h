#pragma once

namespace qv {

// Tells the window's frame registry how to make every frame of the program.
// Called once before the main window is made (the program and GUI tests).
void registerFrames();

} // namespace qv
