#include "platform/fonts/font_config_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <future>
#include <mutex>

namespace fonts {

namespace {

// The families of the window's text and of the built-in logo. A match fills fontconfig's lazily built state
// (default languages, substitution rules) besides the configuration itself.
constexpr const char* kFamilies[] = {"DejaVu Sans", "DejaVu Sans Condensed", "DejaVu Sans Mono", "DejaVu Serif"};

void warmUp() {
    if (!FcInit()) return;
    for (const char* family : kFamilies) {
        FcPattern* pattern = FcPatternCreate();
        if (!pattern) return;
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    }
}

std::once_flag started;
std::shared_future<void>& warming() {
    static std::shared_future<void> done;
    return done;
}

}  // namespace

void startFontConfigWarmUp() {
    std::call_once(started, [] { warming() = std::async(std::launch::async, warmUp).share(); });
}

void awaitFontConfigWarmUp() {
    // Nobody waits before the start: both happen on the main thread, or after it on threads it starts later.
    if (warming().valid()) warming().wait();
}

}  // namespace fonts
