#pragma once

// The rows of a lazy stack: a record only for the rows made, built, measured or keeping state (a row's identity
// and view come from its part when asked), elements only for the rows in and near the viewport (rows far from it
// give theirs back and keep only their state). Heights are measured when a row is
// built and estimated for the others (the average of those measured); positions come from sums kept in Fenwick
// trees, so finding the rows at a scroll offset costs the same however many rows there are. Each part the rows
// came from keeps sums of its own: a long list that moves because a row above it came or went keeps them.

#include <QString>
#include <algorithm>
#include <any>
#include <cstdint>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "ui/node.h"
#include "ui/view.h"

namespace ui {

struct Element;

// Prefix sums with updates in logarithmic time.
template <class T>
class FenwickSums {
public:
    void reset(std::size_t n) { tree_.assign(n + 1, T(0)); }
    // Builds from `valueAt(i)` for i below `n` in linear time.
    template <class ValueAt>
    void build(std::size_t n, const ValueAt& valueAt) {
        tree_.assign(n + 1, T(0));
        for (std::size_t i = 0; i < n; ++i) {
            tree_[i + 1] += valueAt(i);
            const std::size_t parent = (i + 1) + ((i + 1) & (~(i + 1) + 1));
            if (parent < tree_.size()) tree_[parent] += tree_[i + 1];
        }
    }
    void add(std::size_t index, T delta) {
        for (std::size_t i = index + 1; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
    }
    // The sum of the first `count` values.
    T prefix(std::size_t count) const {
        T sum = 0;
        for (std::size_t i = std::min(count, tree_.size() - 1); i > 0; i -= i & (~i + 1)) sum += tree_[i];
        return sum;
    }
    std::size_t size() const { return tree_.empty() ? 0 : tree_.size() - 1; }

private:
    std::vector<T> tree_{T(0)};
};

// What an element of a row given back (far from the viewport) keeps for when the row is built again, by the
// element's identity: a component's instance (its state), the value a change hook saw last, a scroll offset.
struct KeptElement {
    std::uint64_t id = 0;
    std::shared_ptr<Component> component;
    std::optional<std::type_index> componentType;
    QString componentKey;
    std::any lastValue;
    bool hasLastValue = false;
    std::optional<Point> offset;
};

struct LazyRows {
    // What a row carries once it is made, built, measured or keeps state; a long list keeps one only for those
    // rows (about a screenful at first), and a row without one is not made, not built and not measured.
    struct Row {
        std::uint64_t id = 0;
        // Given whole, or made; a view without a node while a row made on demand is not made.
        View view{std::shared_ptr<const Node>()};
        Element* element = nullptr;  // built, or not yet
        double height = -1;          // as measured at `measuredWidth`; below zero: not measured
        // A row given back: what its elements keep until it is built again; none when nothing.
        std::unique_ptr<std::vector<KeptElement>> kept;
        bool stale = false;  // its view changed since it was last built
        bool made() const { return view.nodePtr() != nullptr; }
        void unmake() { view = View(std::shared_ptr<const Node>()); }
        // Carries nothing: the same as having no record.
        bool bare() const { return !element && height < 0 && !kept && !made(); }
    };
    // A part's records by the row's place in it. Node-based, so a record stays where it is while others come.
    using Records = std::unordered_map<std::uint32_t, Row>;
    std::vector<View> sources;  // the groups whose rows are made on demand
    // The parts the rows came from, in order: a view given whole or a group (`source`, 1 + its place in
    // `sources`), by identity, with where their rows are. Each part holds its own rows: a long list that stays
    // while a row above it comes or goes is taken over whole, not row by row.
    struct Part {
        std::uint64_t id = 0;
        std::uint32_t first = 0, count = 0, source = 0;
        Records rows;  // only the rows that carry something
        QString key;  // a view given whole: its explicit key, when it has one
    };
    std::vector<Part> parts;
    // The heights of a part's rows.
    struct Sums {
        FenwickSums<double> measured;         // measured heights, zero for the others
        FenwickSums<std::int32_t> unmeasured;  // one for each row not measured (a count: half a double's room)
        double measuredTotal = 0;
        std::size_t measuredCount = 0;
    };
    std::vector<Sums> sums;  // one for each of `parts`
    std::unordered_map<const Element*, std::size_t> rowOf;
    double spacing = 0;
    double measuredWidth = -1;
    double measuredTotal = 0;  // of all rows
    std::size_t measuredCount = 0;
    // The rows placed by the last layout.
    std::size_t placedFirst = 0, placedEnd = 0;

    // The count of rows, and row `i` of them all.
    std::size_t rowCount() const { return parts.empty() ? 0 : parts.back().first + parts.back().count; }
    // Row `i`'s record, made when it has none yet.
    Row& row(std::size_t i) {
        Part& part = parts[partOf(i)];
        const auto at = std::uint32_t(i - part.first);
        const auto found = part.rows.find(at);
        if (found != part.rows.end()) return found->second;
        Row& made = part.rows[at];
        made.id = idOf(part, at);
        return made;
    }
    // Row `i`'s record; none when it carries nothing.
    const Row* find(std::size_t i) const {
        const Part& part = parts[partOf(i)];
        const auto found = part.rows.find(std::uint32_t(i - part.first));
        return found == part.rows.end() ? nullptr : &found->second;
    }
    Element* elementOf(std::size_t i) const {
        const Row* r = find(i);
        return r ? r->element : nullptr;
    }
    // The identity of the row at `at` in `part` (defined with the build, which knows how identities are mixed).
    std::uint64_t idOf(const Part& part, std::uint32_t at) const;
    // Drops row `i`'s record when it carries nothing any more.
    void dropIfBare(std::size_t i) {
        Part& part = parts[partOf(i)];
        const auto found = part.rows.find(std::uint32_t(i - part.first));
        if (found != part.rows.end() && found->second.bare()) part.rows.erase(found);
    }

    const RowSource& sourceOf(const Part& part) const {
        return *static_cast<const GroupNode&>(sources[part.source - 1].node()).rows;
    }
    // A row's explicit key (what scrolling to a key looks for); empty when it has none.
    QString keyOf(std::size_t i) const {
        const Part& part = parts[partOf(i)];
        return part.source ? sourceOf(part).key(i - part.first) : part.key;
    }
    // A row's view, made now when it is made on demand (with its key, as a container making them all does).
    const View& viewOf(std::size_t i) {
        Part& part = parts[partOf(i)];
        Row& r = part.rows[i - part.first];
        if (!r.made()) r.view = sourceOf(part).make(i - part.first).id(keyOf(i));
        return r.view;
    }

    double estimate() const { return measuredCount ? measuredTotal / double(measuredCount) : 44.0; }
    // Where row `i` starts, from the top of the stack.
    double top(std::size_t i) const {
        double heights = 0, unknown = 0;
        for (std::size_t p = 0; p < parts.size() && parts[p].first < i; ++p) {
            const Part& part = parts[p];
            const Sums& partSums = sums[p];
            if (part.first + part.count <= i) {
                heights += partSums.measuredTotal;
                unknown += double(part.count - partSums.measuredCount);
            } else {
                heights += partSums.measured.prefix(i - part.first);
                unknown += partSums.unmeasured.prefix(i - part.first);
            }
        }
        return heights + unknown * estimate() + spacing * double(i);
    }
    double heightOf(std::size_t i) const {
        const Row* r = find(i);
        return r && r->height >= 0 ? r->height : estimate();
    }
    double totalHeight() const {
        if (rowCount() == 0) return 0;
        return top(rowCount()) - spacing;
    }
    // The first row whose bottom lies below `y` (the count of rows when none does).
    std::size_t rowAt(double y) const {
        std::size_t low = 0, high = rowCount();
        while (low < high) {
            const std::size_t mid = (low + high) / 2;
            if (top(mid) + heightOf(mid) <= y) low = mid + 1;
            else high = mid;
        }
        return low;
    }
    // The part row `i` came from.
    std::size_t partOf(std::size_t i) const {
        const auto after = std::upper_bound(parts.begin(), parts.end(), i,
                                            [](std::size_t row, const Part& part) { return row < part.first; });
        return std::size_t(after - parts.begin()) - 1;
    }
    // Records a row's measured height; true when it changed.
    bool measure(std::size_t i, double height) {
        const std::size_t p = partOf(i);
        Row& row = this->row(i);
        if (row.height == height) return false;
        Sums& partSums = sums[p];
        const std::size_t at = i - parts[p].first;
        if (row.height >= 0) {
            partSums.measured.add(at, height - row.height);
            partSums.measuredTotal += height - row.height;
            measuredTotal += height - row.height;
        } else {
            partSums.measured.add(at, height);
            partSums.unmeasured.add(at, -1);
            partSums.measuredTotal += height;
            ++partSums.measuredCount;
            measuredTotal += height;
            ++measuredCount;
        }
        row.height = height;
        return true;
    }
    // The sums of part `p` from its rows.
    Sums sumsOf(std::size_t p) const {
        const Part& part = parts[p];
        Sums partSums;
        // The heights in row order for a moment (sums added up in the same order come out the same).
        std::vector<double> heights(part.count, -1.0);
        for (const auto& [at, row] : part.rows) heights[at] = row.height;
        const auto heightAt = [&](std::size_t i) { return std::max(heights[i], 0.0); };
        const auto unknownAt = [&](std::size_t i) { return heights[i] >= 0 ? 0 : 1; };
        partSums.measured.build(part.count, heightAt);
        partSums.unmeasured.build(part.count, unknownAt);
        for (const double height : heights)
            if (height >= 0) {
                partSums.measuredTotal += height;
                ++partSums.measuredCount;
            }
        return partSums;
    }
    // The totals of all rows from the parts' sums.
    void addUpParts() {
        measuredTotal = 0;
        measuredCount = 0;
        for (const Sums& partSums : sums) {
            measuredTotal += partSums.measuredTotal;
            measuredCount += partSums.measuredCount;
        }
    }
    // Forgets every measurement (the width changed): rebuilds the sums from the rows.
    void resetSums() {
        sums.resize(parts.size());
        for (std::size_t p = 0; p < parts.size(); ++p) sums[p] = sumsOf(p);
        addUpParts();
    }
};

}  // namespace ui
