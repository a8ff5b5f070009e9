// The visit page's film card, which opens the deli's film outside the app, and the identity panel with the
// deli's address, name, introduction and logo.
#include "design/images/deli_logo_view.h"
#include "design/panels/deli_panel_border.h"
#include "design/images/food_image.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "platform/text/trimming.h"
#include "screens/visit/visit_settings.h"
#include "screens/visit/visit_style.h"
#include "screens/visit/visit_view.h"
#include "storage/https_url.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/views.h"

// ---- Film ----

ui::View VisitView::filmSection() const {
    ui::View card = ui::Link(filmCard(), store().filmURL())
                        .buttonStyle(ui::plainButtonStyle())
                        .accessibilityLabel(QStringLiteral(
                            "Watch the official Quenderhof's Deli film on YouTube, about three minutes"))
                        .padding(16);
    return ruledAlong(panelBackground(card.maxWidth(ui::Alignment::leading())), ui::Edge::bottom, borderColor(),
                      heavyRuleWidth());
}

ui::View VisitView::filmCard() const {
    return DeliPanelBorder(thickRuleWidth())
        .body(ui::VStack(ui::HAlign::leading, 0, {filmCardStack()}).background(backgroundColor()));
}

ui::View VisitView::filmCardStack() const { return ui::Group({filmPoster(), filmText()}); }

ui::View VisitView::filmPoster() const {
    const ui::LinearGradient shade{{{ui::Color::clear(), 0}, {accentColor().opacity(0.92), 1}},
                                   ui::UnitPoint::top(),
                                   ui::UnitPoint::bottom()};
    // The gradient and the badge lie over the picture, so the picture alone decides the block's size.
    return ui::View(FoodImage(filmPosterURLString(), ui::ContentMode::fill))
        .maxWidth()
        .aspectRatio(16.0 / 9.0, ui::ContentMode::fit)
        .clipped()
        .overlay(ui::Gradient(shade).accessibilityHidden())
        .overlay(watchFilmBadge(), ui::Alignment::bottomLeading());
}

ui::View VisitView::watchFilmBadge() const {
    // The ring's line is centred on the square's circle: a border stroked inside a circle wider by one line width.
    const double ring = thinStrokeWidth();
    ui::View play = ui::SystemImage(QStringLiteral("play.fill"))
                        .font(ui::Font::title2().bold())
                        .frame(56, 56)
                        .background(accentColor())
                        .overlay(ui::Circle().strokeBorder(backgroundColor(), ring).frame(56 + ring, 56 + ring));
    return ui::HStack(ui::VAlign::center, 13,
                      {play, ui::Text(QStringLiteral("WATCH THE DELI FILM")).font(displayFont(28)).fixedSize(false, true)})
        .foreground(backgroundColor())
        .padding(16);
}

ui::View VisitView::filmText() const {
    const QString section = QStringLiteral("film");
    return ui::VStack(
               ui::HAlign::leading, 7,
               {
                   ui::Text(text::uppercased(fieldText(section, QStringLiteral("eyebrow"),
                                                       QStringLiteral("FROM THE DELI / ABOUT 3 MINUTES"), 120)))
                       .font(codeFont())
                       .foreground(accentColor())
                       .fixedSize(false, true),
                   ui::Text(text::uppercased(
                                fieldText(section, QStringLiteral("headline"), QStringLiteral("INSIDE QUENDERHOF'S"), 120)))
                       .font(displayFont(31))
                       .foreground(accentColor())
                       .fixedSize(false, true)
                       .accessibilityHeader(),
                   ui::Text(fieldText(section, QStringLiteral("body"),
                                      QStringLiteral("Italian beef, Chicago roots, and the people behind the Main "
                                                     "Street counter."),
                                      600))
                       .font(runningTextFont())
                       .foreground(foregroundColor())
                       .fixedSize(false, true),
               })
        .padding(16);
}

QString VisitView::filmPosterURLString() const {
    const QString raw = fieldText(QStringLiteral("film"), QStringLiteral("poster"), visit_settings::filmPoster, 2048);
    // A site asset on the service's own origin first, then any plain https picture, whatever its host.
    if (const std::optional<QUrl> asset = store().api.siteAssetURL(raw)) return asset->toString(QUrl::FullyEncoded);
    if (const std::optional<QUrl> picture = httpsURL(raw)) return picture->toString(QUrl::FullyEncoded);
    return visit_settings::filmPoster;
}

// ---- Identity ----

namespace {

// 132 by 73 points, the logo at its trailing edge. The square logo fills only the frame's trailing 73 points: on a
// narrow screen the frame gives up the empty rest to the headline, so the deli's name is not broken mid-word.
ui::FrameLimits logoFrame() {
    ui::FrameLimits frame;
    frame.minWidth = 73;
    frame.idealWidth = 132;
    frame.maxWidth = 132;
    frame.alignment = ui::Alignment::trailing();
    return frame;
}

}  // namespace

ui::View VisitView::identitySection() const {
    const std::optional<QUrl> logoURL = store().api.siteAssetURL(site().site.logo);
    return ui::Group({
        identityText().layoutPriority(1),
        ui::Spacer(),
        ui::View(DeliLogoView(logoURL))
            .accessibilityLabel(siteName() + QStringLiteral(" logo"))
            .frame(std::nullopt, 73, ui::Alignment::trailing())
            .frame(logoFrame()),
    });
}

ui::View VisitView::identityText() const {
    const QString section = QStringLiteral("identity");
    const QString intro = fieldText(section, QStringLiteral("intro"), QString(), 500);
    return ui::VStack(
        ui::HAlign::leading, 2,
        {
            ui::Text(text::uppercased(
                         fieldText(section, QStringLiteral("eyebrow"), siteAddress() + QStringLiteral(" / ") + siteCity(), 220)))
                .font(codeFont())
                .foreground(accentColor())
                .fixedSize(false, true),
            ui::Text(text::uppercased(fieldText(section, QStringLiteral("headline"), siteName(), 120)))
                .font(displayFont(36))
                .fixedSize(false, true)
                .accessibilityHeader(),
            intro.isEmpty() ? ui::View()
                            : ui::Text(intro).font(runningTextFont()).foreground(mutedForegroundColor()).fixedSize(false, true),
        });
}
