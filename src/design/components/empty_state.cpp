#include "design/components/empty_state.h"

#include "design/components/deli_primary_button_style.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "ui/controls.h"
#include "ui/views.h"

EmptyState::EmptyState(QString icon, QString title, QString message, std::optional<QString> actionTitle,
                       std::function<void()> action)
    : icon(std::move(icon)),
      title(std::move(title)),
      message(std::move(message)),
      actionTitle(std::move(actionTitle)),
      action(std::move(action)) {}

ui::View EmptyState::body() const {
    ui::View iconTile = outlined(ui::SystemImage(icon)
                                     .font(ui::Font::fixed(26, ui::FontWeight::bold))
                                     .foreground(foregroundColor())
                                     .frame(58, 58)
                                     .background(backgroundColor()),
                                 borderColor(), themeBorderWidth())
                            .accessibilityHidden(true);
    ui::FrameLimits messageWidth;
    messageWidth.maxWidth = 340;
    messageWidth.alignment = ui::Alignment::leading();
    ui::View button = actionTitle && action
                          ? ui::Button(ui::Text(text::uppercased(*actionTitle)), action)
                                .buttonStyle(DeliPrimaryButtonStyle())
                          : ui::Empty();
    ui::FrameLimits fill;
    fill.maxWidth = ui::infinity;
    fill.maxHeight = ui::infinity;
    fill.alignment = ui::Alignment::leading();
    return ui::VStack(ui::HAlign::leading, 14,
                      {
                          iconTile,
                          ruleBar(borderColor(), thickRuleWidth()),
                          ui::Text(text::uppercased(title)).font(displayFont(25)).foreground(foregroundColor()).accessibilityHeader(),
                          ui::Text(message)
                              .font(ui::Font::body().weight(ui::FontWeight::semibold))
                              .foreground(mutedForegroundColor())
                              .multilineTextAlignment(ui::TextAlignment::leading)
                              .frame(messageWidth),
                          button,
                      })
        .frame(fill)
        .padding(22);
}
