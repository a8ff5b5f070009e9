#pragma once

namespace fonts {

// Loads fontconfig's configuration and font lists on a thread of its own, and runs one match per family the
// first frame draws with, so that the window's first fonts find it all loaded. Call at the very top of main:
// it needs nothing of Qt. Calling it again does nothing.
void startFontConfigWarmUp();

// Waits until the warm-up has finished; returns at once when it was never started. Call before the first use of
// fonts on any thread: fontconfig started meanwhile would load everything a second time, on that thread.
void awaitFontConfigWarmUp();

}  // namespace fonts
