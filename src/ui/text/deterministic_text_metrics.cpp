/*
 * Measures text by counting characters and scaling the counts with fixed factors of the point
 * size. measure() turns the width into a number of characters per line, wrapParagraph() appends
 * one count per laid-out line, and size and baselines follow from those counts after the line
 * limit is applied.
 */
#include "ui/text/deterministic_text_metrics.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <vector>

namespace ui {

namespace {

// Counts the boundaries after the start, so "e" followed by U+0301 is one character.
int graphemeCount(QStringView s) {
    if (s.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, s.data(), int(s.size()));
    int n = 0;
    while (finder.toNextBoundary() != -1) ++n;
    return n;
}

// Line widths (in characters) of one paragraph wrapped to `maxChars` characters per line.
void wrapParagraph(QStringView paragraph, std::optional<int> maxChars, std::vector<int>& lines) {
    if (!maxChars) {
        lines.push_back(graphemeCount(paragraph));
        return;
    }
    // At least 1, or the loop that splits long words would never end.
    const int limit = std::max(1, *maxChars);
    int current = -1;  // characters on the current line; -1 while the line is empty
    for (QStringView word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
        int w = graphemeCount(word);
        // The 1 is the space between words: at a limit of 10, two words of 5 need 11 and take two
        // lines.
        if (current >= 0 && current + 1 + w <= limit) {
            current += 1 + w;
            continue;
        }
        if (current >= 0) lines.push_back(current);
        while (w > limit) {  // a word wider than the line breaks between characters
            lines.push_back(limit);
            w -= limit;
        }
        current = w;
    }
    // An empty paragraph still yields one line, of width 0.
    lines.push_back(std::max(current, 0));
}

}  // namespace

TextMeasurement DeterministicTextMetrics::measure(const QString& text, const ResolvedFont& font,
                                                  const TextLayoutOptions& options,
                                                  std::optional<double> width) const {
    const double advance = font.pointSize * advanceFactor + options.tracking;
    const double lineHeight = font.pointSize * lineHeightFactor;
    if (text.isEmpty()) return {};  // empty text takes no room at all
    std::optional<int> maxChars;
    // The tiny addition keeps a width of exactly n characters from rounding down to n - 1. An
    // advance of zero or less cannot be divided by, so the limit becomes huge.
    if (width && std::isfinite(*width)) maxChars = advance > 0 ? int((*width + 1e-9) / advance) : 1 << 30;

    std::vector<int> lines;
    for (QStringView paragraph : QStringView(text).split(u'\n')) wrapParagraph(paragraph, maxChars, lines);

    TextMeasurement m;
    m.lineHeight = lineHeight;
    int count = int(lines.size());
    if (options.lineLimit && count > std::max(1, *options.lineLimit)) {
        count = std::max(1, *options.lineLimit);
        m.truncated = true;
    }
    int widest = 0;
    for (int i = 0; i < count; ++i) widest = std::max(widest, lines[i]);
    m.lineCount = count;
    m.size.width = widest * advance;
    // Spacing lies only between lines: 3 lines at 10 points with spacing 2 are 36 + 4 = 40 tall.
    m.size.height = count * lineHeight + (count - 1) * options.lineSpacing;
    m.firstBaseline = font.pointSize * ascentFactor;
    m.lastBaseline = (count - 1) * (lineHeight + options.lineSpacing) + m.firstBaseline;
    return m;
}

}  // namespace ui
