#pragma once

#include <QString>
#include <optional>

#include "ui/graphics/font.h"
#include "ui/graphics/geometry.h"

namespace ui {

struct TextLayoutOptions {
    double tracking = 0;           // extra advance after every character, in points
    double lineSpacing = 0;        // extra space between lines, in points
    std::optional<int> lineLimit;  // empty: unlimited; values below 1 act as 1
    bool operator==(const TextLayoutOptions&) const = default;
};

struct TextMeasurement {
    Size size;                // width of the widest laid-out line, height of all laid-out lines
    int lineCount = 0;        // lines laid out (after the limit)
    double firstBaseline = 0; // from the top
    double lastBaseline = 0;  // from the top
    double lineHeight = 0;    // height of one line, without line spacing
    bool truncated = false;   // the limit cut lines off (the last one is drawn with an ellipsis)
};

// Measures plain text. A width of nullopt or infinity lays out one line per paragraph; a finite width
// word-wraps, breaking a word between characters when it is wider than the width alone.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual TextMeasurement measure(const QString& text, const ResolvedFont& font, const TextLayoutOptions& options,
                                    std::optional<double> width) const = 0;
};

}  // namespace ui
