/*
 * Layers the panel around its content: the fill goes behind, and the two rules go over it with hit
 * testing off, so they take no taps.
 */
#include "design/panels/ruled_panel.h"

#include "design/theme/style_terms.h"
#include "design/theme/theme_readers.h"
#include "ui/views.h"

ui::View RuledPanel::body(ui::View content) const {
    return content.background(ui::ColorView(panelFill()).ignoresSafeArea(ui::Edges::all))
        .overlay(ruleBar(borderColor(), themeBorderWidth()).allowsHitTesting(false), ui::Alignment::top())
        .overlay(ruleBar(borderColor().opacity(0.58), thinStrokeWidth()).allowsHitTesting(false),
                 ui::Alignment::bottom());
}
