#include "design/panels/ruled_section_header.h"

#include "design/environment/environment_reader.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "ui/views.h"

RuledSectionHeader::RuledSectionHeader(QString code, QString title, std::optional<QString> trailing)
    : code(std::move(code)), title(std::move(title)), trailing(std::move(trailing)) {}

ui::View RuledSectionHeader::body() const {
    return EnvironmentReader(
        [header = *this](const ui::EnvironmentValues& env) { return header.body(env.dynamicTypeSize); });
}

ui::View RuledSectionHeader::body(ui::DynamicTypeSize dynamicTypeSize) const {
    ui::View titleGroup = ui::HStack(
        ui::VAlign::firstTextBaseline, 8,
        {code.isEmpty() ? ui::Empty()
                        : ui::Text(code).font(ui::Font::footnote().monospacedDigit().bold()).foreground(accentColor()),
         ui::Text(text::uppercased(title)).font(displayFont(21)).accessibilityHeader()});
    ui::View trailingText = trailing ? ui::Text(text::uppercased(*trailing))
                                           .font(codeFont())
                                           .foreground(mutedForegroundColor())
                                           .lineLimit(1)
                                           .fixedSize(true, false)
                                     : ui::Empty();
    ui::View content = ui::isAccessibilitySize(dynamicTypeSize) && trailing
                           ? ui::VStack(ui::HAlign::leading, 4, {titleGroup, trailingText})
                           : ui::HStack(ui::VAlign::firstTextBaseline, std::nullopt,
                                        {titleGroup, ui::Spacer(), trailingText});
    return ruledAlong(content.padding(ui::Edges::top, 10).padding(ui::Edges::bottom, 8), ui::Edge::top, borderColor(),
                      thickRuleWidth());
}
