#include "ui/host/qt_text_metrics.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/graphics/lru_cache.h"
#include "ui/host/qt_fonts.h"

namespace ui {

namespace {

constexpr QChar kEllipsis(0x2026);

struct LayoutKey {
    QString text;
    ResolvedFont font;
    TextLayoutOptions options;
    std::optional<double> width, maxHeight;
    Qt::TextElideMode elide = Qt::ElideRight;
    bool operator==(const LayoutKey&) const = default;
};

size_t qHash(const LayoutKey& k, size_t seed) {
    return qHashMulti(seed, k.text, k.font.pointSize, int(k.font.weight), int(k.font.width), int(k.font.design),
                      k.options.tracking, k.options.lineSpacing, k.options.lineLimit.value_or(-1),
                      k.width.value_or(-1.0), k.maxHeight.value_or(-1.0), int(k.elide));
}

constexpr QChar kWordJoiner(0x2060);

// A line breaks only where there is a space: a name ("QUENDERHOF'S"), a hyphenated word or an order id is read as
// one word and stays whole while it fits on a line of its own. Unicode would also break after a hyphen, a slash or
// an apostrophe; a word joiner at each such place takes those breaks away. A word wider than the whole line is
// still broken between letters (QTextLayout does that whatever the joiners say).
QString joinWords(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, text);
    QString joined;
    joined.reserve(text.size() + 8);
    qsizetype from = 0;
    for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size(); at = finder.toNextBoundary()) {
        const QChar before = text[at - 1];
        if (before.isSpace() || before == QChar::LineSeparator || (finder.boundaryReasons() & QTextBoundaryFinder::MandatoryBreak))
            continue;
        joined += QStringView(text).mid(from, at - from);
        joined += kWordJoiner;
        from = at;
    }
    if (from == 0) return text;
    joined += QStringView(text).mid(from);
    return joined;
}

// The text a person sees: without the joiners.
QString withoutJoiners(QString s) {
    s.remove(kWordJoiner);
    return s;
}

std::optional<double> finite(std::optional<double> v) {
    if (v && std::isfinite(*v)) return std::max(0.0, *v);
    return std::nullopt;
}

TextLines breakLines(const QString& text, const ResolvedFont& resolved, const TextLayoutOptions& options,
                     std::optional<double> width, std::optional<double> maxHeight, Qt::TextElideMode elide) {
    QFont font = qtFont(resolved);
    if (options.tracking != 0) font.setLetterSpacing(QFont::AbsoluteSpacing, options.tracking);
    const QFontMetricsF metrics(font);

    TextLines out;
    out.ascent = metrics.ascent();
    out.lineHeight = metrics.ascent() + metrics.descent();
    const double step = out.lineHeight + options.lineSpacing;

    // Explicit newlines end paragraphs; QTextLayout breaks on the Unicode line separator.
    QString prepared = text;
    prepared.replace(QLatin1Char('\n'), QChar::LineSeparator);
    if (width) prepared = joinWords(prepared);

    QTextLayout layout(prepared, font);
    QTextOption option;
    option.setWrapMode(width ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(false);

    struct Raw {
        int start, length;
        double width;
        double fit;  // the least width that keeps this line's break
    };
    // Lines that fit wholly in the height; one line is always shown.
    std::optional<size_t> fitting;
    if (maxHeight) fitting = size_t(std::max(1.0, std::floor((*maxHeight + options.lineSpacing + 1e-6) / step)));
    // Past the lines kept, one more only tells that the text was cut: the rest is never laid out (a text offered no
    // width breaks after every letter, and a row's description is laid out that way before it is given its width).
    size_t most = std::numeric_limits<size_t>::max();
    if (options.lineLimit) most = size_t(std::max(1, *options.lineLimit)) + 1;
    if (fitting) most = std::min(most, *fitting + 1);

    std::vector<Raw> raw;
    layout.beginLayout();
    while (raw.size() < most) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width ? *width : 1e9);
        raw.push_back({line.textStart(), line.textLength(), line.naturalTextWidth(), line.naturalTextWidth()});
    }
    layout.endLayout();
    if (raw.empty()) raw.push_back({0, 0, 0, 0});
    // QTextLayout takes a word onto a line only when the ink of its last letter fits too (the Y of a bold
    // condensed face reaches past its advance), but the natural width counts advances: a line that wraps asks
    // for that overhang as well, or it breaks sooner when laid out again in the width it measured.
    for (size_t i = 0; i + 1 < raw.size(); ++i) {
        qsizetype last = raw[i].start + raw[i].length - 1;
        while (last >= raw[i].start &&
               (prepared[last].isSpace() || prepared[last] == QChar::LineSeparator || prepared[last] == kWordJoiner))
            --last;
        if (last < raw[i].start || prepared[last].isSurrogate()) continue;
        const double overhang = std::max(0.0, -metrics.rightBearing(prepared[last]));
        raw[i].fit = raw[i].width + overhang;
        if (width) raw[i].fit = std::min(raw[i].fit, std::max(raw[i].width, *width));
    }

    size_t keep = raw.size();
    if (options.lineLimit) keep = std::min(keep, size_t(std::max(1, *options.lineLimit)));
    if (fitting) keep = std::min(keep, *fitting);
    out.truncated = keep < raw.size();

    auto lineText = [&](const Raw& r) {
        QString s = prepared.mid(r.start, r.length);
        s.remove(QChar::LineSeparator);
        return withoutJoiners(std::move(s));
    };
    for (size_t i = 0; i < keep; ++i) {
        TextLines::Line line{lineText(raw[i]), raw[i].width, out.ascent + double(i) * step};
        if (out.truncated && i + 1 == keep) {
            if (width && elide != Qt::ElideRight) {
                // Head and middle truncation keep the end of the text, so they cut from everything left.
                QString rest = withoutJoiners(prepared.mid(raw[i].start));
                rest.replace(QChar::LineSeparator, QLatin1Char(' '));
                line.text = metrics.elidedText(rest, elide, *width);
            } else if (width) {
                // The rest of this paragraph, cut to the width; a paragraph that ends here still gets its
                // ellipsis, which elidedText alone would leave off a string that fits.
                QString paragraph = withoutJoiners(prepared.mid(raw[i].start));
                paragraph.truncate(paragraph.indexOf(QChar::LineSeparator) < 0 ? paragraph.size()
                                                                               : paragraph.indexOf(QChar::LineSeparator));
                QString elided = metrics.elidedText(paragraph + kEllipsis + kEllipsis, Qt::ElideRight, *width);
                if (elided.endsWith(QString(kEllipsis) + kEllipsis)) elided.chop(1);
                line.text = elided;
            } else {
                line.text = line.text.trimmed() + kEllipsis;
            }
            line.width = metrics.horizontalAdvance(line.text);
        }
        out.lines.push_back(std::move(line));
    }

    double widest = 0;
    for (size_t i = 0; i < keep; ++i)
        widest = std::max(widest, out.truncated && i + 1 == keep ? out.lines[i].width : raw[i].fit);
    out.size = {std::ceil(widest * 64) / 64, double(keep) * out.lineHeight + double(keep - 1) * options.lineSpacing};
    return out;
}

}  // namespace

std::shared_ptr<const TextLines> layoutTextLines(const QString& text, const ResolvedFont& font,
                                                 const TextLayoutOptions& options, std::optional<double> width,
                                                 std::optional<double> maxHeight, Qt::TextElideMode elide) {
    // The view layer runs on the main thread only. Runs not asked for lately make room for new ones: a long list
    // scrolled through must not push out the screen's own texts all at once.
    static LruCache<LayoutKey, std::shared_ptr<const TextLines>> cache(8192);
    LayoutKey key{text, font, options, finite(width), finite(maxHeight), elide};
    if (auto* hit = cache.find(key)) return *hit;
    auto lines = std::make_shared<const TextLines>(breakLines(text, font, options, key.width, key.maxHeight, elide));
    cache.insert(key, lines);
    return lines;
}

TextMeasurement QtTextMetrics::measure(const QString& text, const ResolvedFont& font,
                                       const TextLayoutOptions& options, std::optional<double> width) const {
    const auto lines = layoutTextLines(text, font, options, width);
    TextMeasurement m;
    m.size = lines->size;
    m.lineCount = int(lines->lines.size());
    m.lineHeight = lines->lineHeight;
    m.truncated = lines->truncated;
    m.firstBaseline = lines->lines.front().baseline;
    m.lastBaseline = lines->lines.back().baseline;
    return m;
}

}  // namespace ui
