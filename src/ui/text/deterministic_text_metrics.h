#pragma once

#include "ui/text/text_metrics.h"

namespace ui {

// Metrics that need no font files, for tests: every user-perceived character is 0.6 x point size wide,
// a line is 1.2 x point size tall with its baseline 0.9 x point size below its top, and lines break at spaces.
class DeterministicTextMetrics final : public TextMetrics {
public:
    static constexpr double advanceFactor = 0.6;
    static constexpr double lineHeightFactor = 1.2;
    static constexpr double ascentFactor = 0.9;

    TextMeasurement measure(const QString& text, const ResolvedFont& font, const TextLayoutOptions& options,
                            std::optional<double> width) const override;
};

}  // namespace ui
