#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "ui/text/text_metrics.h"

namespace ui {

// Plain text broken into the lines it is drawn as. Baselines are measured from the top of the block.
struct TextLines {
    struct Line {
        QString text;  // what is drawn, the ellipsis included on a truncated last line
        double width = 0;
        double baseline = 0;
    };
    std::vector<Line> lines;
    double lineHeight = 0;
    double ascent = 0;
    bool truncated = false;
    Size size;
};

// Breaks `text` the way QtTextMetrics measures it. A finite `maxHeight` keeps only the lines that fit (at least
// one), as a frame shorter than the text does; `elide` says where a truncated last line loses its text.
// Results are cached: layout asks for the same text many times.
std::shared_ptr<const TextLines> layoutTextLines(const QString& text, const ResolvedFont& font,
                                                 const TextLayoutOptions& options, std::optional<double> width,
                                                 std::optional<double> maxHeight = std::nullopt,
                                                 Qt::TextElideMode elide = Qt::ElideRight);

// Text metrics of the real fonts (DejaVu, through QTextLayout): what the window shows.
class QtTextMetrics final : public TextMetrics {
public:
    TextMeasurement measure(const QString& text, const ResolvedFont& font, const TextLayoutOptions& options,
                            std::optional<double> width) const override;
};

}  // namespace ui
