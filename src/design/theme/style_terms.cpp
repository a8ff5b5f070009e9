#include "design/theme/style_terms.h"

#include "ui/views.h"

// A rule across a band that spans the readable column runs on to the window's sides, as the band's fill does.
ui::View ruleBar(ui::Color color, double height) {
    return ui::Rectangle().fill(color).frame(std::nullopt, height).ignoresSafeArea(ui::Edges::horizontal);
}

ui::View ruledAlong(ui::View content, ui::Edge edge, ui::Color color, double height) {
    const ui::Alignment alignment = edge == ui::Edge::bottom ? ui::Alignment::bottom() : ui::Alignment::top();
    return content.overlay(ruleBar(color, height).allowsHitTesting(false), alignment);
}

ui::View outlined(ui::View content, ui::Color color, double lineWidth) {
    return content.overlay(ui::Rectangle().strokeBorder(color, lineWidth).allowsHitTesting(false));
}
