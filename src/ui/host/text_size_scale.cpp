#include "ui/host/text_size_scale.h"

#include <cmath>

namespace ui {

namespace {

struct TextScaleStep {
    double from;  // the smallest factor of this step
    DynamicTypeSize size;
};

// A desktop scales all its text by one factor; the setting's steps grow each text style by its own amounts. Each
// step takes the factors whose body text (17 points at the default) comes nearest, on a ratio scale, to that
// step's body size: the boundaries sit at the geometric means of neighbouring body sizes over 17.
constexpr TextScaleStep kTextScaleSteps[] = {
    // Below 0.91: small (body 15 pt, 0.88). The floor: xSmall shrinks body text by one more point but leaves
    // captions and footnotes as they are, so it would only make the menu's running text harder to read.
    {0.0, DynamicTypeSize::small},
    // 0.91 to 0.97: medium (body 16 pt, 0.94), e.g. a desktop set to 0.95.
    {0.91, DynamicTypeSize::medium},
    // 0.97 to 1.06: large, the default (body 17 pt), so a desktop left at 1.0 (or nudged by a few percent)
    // shows the layouts as designed.
    {0.97, DynamicTypeSize::large},
    // 1.06 to 1.18: xLarge (body 19 pt, 1.12), e.g. 1.1.
    {1.06, DynamicTypeSize::xLarge},
    // 1.18 to 1.30: xxLarge (body 21 pt, 1.24): GNOME's "Large Text" switch sets 1.25.
    {1.18, DynamicTypeSize::xxLarge},
    // 1.30 to 1.49: xxxLarge (body 23 pt, 1.35), the largest size that keeps the ordinary layouts.
    {1.30, DynamicTypeSize::xxxLarge},
    // 1.49 to 1.79: accessibility1 (body 28 pt, 1.65). 1.5, a common choice, sits midway between 23 and 28 pt;
    // it takes the accessibility layouts, which give text that large the room it needs.
    {1.49, DynamicTypeSize::accessibility1},
    // 1.79 to 2.14: accessibility2 (body 33 pt, 1.94), e.g. 2.0.
    {1.79, DynamicTypeSize::accessibility2},
    // 2.14 to 2.55: accessibility3 (body 40 pt, 2.35), e.g. 2.25 and 2.5.
    {2.14, DynamicTypeSize::accessibility3},
    // 2.55 to 2.94: accessibility4 (body 47 pt, 2.76), e.g. 2.75.
    {2.55, DynamicTypeSize::accessibility4},
    // From 2.94: accessibility5 (body 53 pt, 3.12), the largest step; GNOME's own maximum is 3.0.
    {2.94, DynamicTypeSize::accessibility5},
};

constexpr const char* kNames[dynamicTypeSizeCount] = {
    "xSmall",         "small",          "medium",         "large",          "xLarge",         "xxLarge",
    "xxxLarge",       "accessibility1", "accessibility2", "accessibility3", "accessibility4", "accessibility5",
};

}  // namespace

DynamicTypeSize dynamicTypeSizeForTextScale(double factor) {
    if (!std::isfinite(factor) || factor <= 0) return DynamicTypeSize::large;
    DynamicTypeSize size = kTextScaleSteps[0].size;
    for (const TextScaleStep& step : kTextScaleSteps)
        if (factor >= step.from) size = step.size;
    return size;
}

std::optional<DynamicTypeSize> dynamicTypeSizeNamed(QStringView name) {
    for (int i = 0; i < dynamicTypeSizeCount; ++i)
        if (name.compare(QLatin1String(kNames[i]), Qt::CaseInsensitive) == 0) return DynamicTypeSize(i);
    return std::nullopt;
}

QString dynamicTypeSizeName(DynamicTypeSize size) { return QLatin1String(kNames[int(size)]); }

QStringList dynamicTypeSizeNames() {
    QStringList names;
    for (const char* name : kNames) names.push_back(QLatin1String(name));
    return names;
}

}  // namespace ui
