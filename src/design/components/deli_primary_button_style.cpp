#include "design/components/deli_primary_button_style.h"

#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "ui/views.h"

ui::View DeliPrimaryButtonStyle::makeBody(const ui::ButtonConfiguration& configuration) const {
    ui::Color text, fill;
    if (!configuration.isEnabled) {
        text = mutedForegroundColor();
        fill = deliMuted();
    } else if (configuration.isPressed) {
        text = onAccentColor();
        fill = accentColor();
    } else {
        text = foregroundColor();
        fill = backgroundColor();
    }
    ui::FrameLimits full;
    full.maxWidth = ui::infinity;
    full.minHeight = 56;
    ui::View label = configuration.label.font(labelFont(14))
                         .tracking(0.6)
                         .multilineTextAlignment(ui::TextAlignment::leading)
                         .fixedSize(false, true)
                         .padding(ui::Edges::horizontal, 18)
                         .padding(ui::Edges::vertical, 12)
                         .frame(full)
                         .foreground(text)
                         .background(fill);
    return outlined(label, borderColor(), themeBorderWidth());
}
