// The visit page's location panel (the deli's name and address, directions and a call) and hours panel (a
// notice that hours change, and the official website).
#include "design/panels/ruled_section_header.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "screens/visit/visit_settings.h"
#include "screens/visit/visit_style.h"
#include "screens/visit/visit_view.h"
#include "storage/https_url.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/views.h"

// ---- Location ----

ui::View VisitView::locationSection() {
    // The rows come as a bare group, so their spacing of 0 and the side margins of 16 are set in
    // sectionContent. Directions use a plain link, but the call goes through callLink, which
    // raises the alert with the number when the system refuses the call.
    return ui::Group({
        RuledSectionHeader(QString(), fieldText(QStringLiteral("location"), QStringLiteral("title"),
                                                QStringLiteral("Location"), 100)),
        locationAddressRow(),
        ui::Link(directionsLinkLabel(), mapsURL()),
        callLink(callLinkLabel()),
    });
}

// The pin sits in a 48 by 48 square of the page's background colour, which sets it off from the
// panel fill that sectionContent puts behind this section.
ui::View VisitView::locationAddressRow() const {
    ui::View pin = ui::SystemImage(QStringLiteral("mappin.and.ellipse"))
                       .font(ui::Font::fixed(19, ui::FontWeight::bold))
                       .frame(48, 48)
                       .background(backgroundColor());
    // The text's layout priority lets it claim width before the spacer, which takes only what is
    // left over.
    return ruledAlong(ui::HStack(ui::VAlign::top, 12, {pin, locationAddressText().layoutPriority(1), ui::Spacer()})
                          .padding(ui::Edges::vertical, 14),
                      ui::Edge::bottom, borderColor().opacity(0.58), thinStrokeWidth());
}

// Address and city are one text with a line break between them, so they share a style and wrap as
// one block. Only the name is put in capitals, and only for display: mapsURL searches for it as
// written.
ui::View VisitView::locationAddressText() const {
    return ui::VStack(ui::HAlign::leading, 3,
                      {
                          ui::Text(text::uppercased(siteName())).font(labelFont(14)).fixedSize(false, true),
                          ui::Text(siteAddress() + u'\n' + siteCity())
                              .font(runningTextFont())
                              .foreground(mutedForegroundColor())
                              .fixedSize(false, true),
                      });
}

// A published label changes the wording only; the target still comes from mapsURL.
ui::View VisitView::directionsLinkLabel() const {
    return actionLinkRow(QStringLiteral("arrow.up.right"),
                         fieldText(QStringLiteral("location"), QStringLiteral("directions-label"),
                                   QStringLiteral("GET DIRECTIONS"), 80));
}

ui::View VisitView::callLinkLabel() const {
    // The number is shown as published, punctuation included, while telURL strips it for dialling.
    // With nothing published the title reads "CALL (512) 555-0148". The prefix adds 5 characters
    // to at most 40, so this fallback stays well within the label's limit of 100.
    const QString phone = trimmedText(site().site.phone, visit_settings::displayPhone, 40);
    // A published label replaces the whole title; the link still dials the number of the call URL.
    return actionLinkRow(QStringLiteral("phone.fill"), fieldText(QStringLiteral("location"), QStringLiteral("call-label"),
                                                                 QStringLiteral("CALL ") + phone, 100));
}

// ---- Hours ----

ui::View VisitView::hoursSection() const {
    // No timetable is worked out here: the panel shows free text and a link to the website, whose
    // wording is fixed and whose address can be published.
    return ui::Group({
        RuledSectionHeader(QString(),
                           fieldText(QStringLiteral("hours"), QStringLiteral("title"), QStringLiteral("Hours"), 100)),
        hoursNoticeRow(),
        ui::Link(ui::Text(QStringLiteral("VIEW THE CURRENT OFFICIAL WEBSITE \u2192"))
                     .font(labelFont(12))
                     .foreground(accentColor())
                     .padding(ui::Edges::vertical, 10),
                 officialSiteURL()),
    });
}

// Same build as the address row, but without a spacer or a rule of its own; sectionContent draws
// the rule under the whole hours panel.
ui::View VisitView::hoursNoticeRow() const {
    ui::View clock = ui::SystemImage(QStringLiteral("clock.fill"))
                         .font(ui::Font::fixed(18, ui::FontWeight::bold))
                         .foreground(foregroundColor())
                         .frame(42, 42)
                         .background(backgroundColor());
    return ui::HStack(ui::VAlign::top, 12, {clock, hoursNoticeText().layoutPriority(1)});
}

// The heading is fixed and only the sentence below it can be published, up to 800 characters.
ui::View VisitView::hoursNoticeText() const {
    return ui::VStack(
        ui::HAlign::leading, 5,
        {
            ui::Text(QStringLiteral("CURRENT HOURS")).font(labelFont(14)),
            ui::Text(fieldText(QStringLiteral("hours"), QStringLiteral("body"),
                               QStringLiteral("Hours may change. Check the official website or call before visiting."),
                               800))
                .font(runningTextFont())
                .foreground(mutedForegroundColor())
                .fixedSize(false, true),
        });
}

// There are two fallbacks: fieldText supplies the built-in address when no field is usable, and
// the return below covers a published text that httpsURL turns down.
QUrl VisitView::officialSiteURL() const {
    const QString raw =
        fieldText(QStringLiteral("hours"), QStringLiteral("official-site-url"), visit_settings::websiteRoot, 2048);
    // An empty optional means the text did not pass as an https address, so it must be tested
    // before it is dereferenced.
    if (const std::optional<QUrl> url = httpsURL(raw)) return *url;
    return QUrl(visit_settings::websiteRoot);
}
