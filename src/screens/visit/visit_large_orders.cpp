// The visit page's large-orders panel: the group-lunch and catering pages, opened in the in-app browser.
#include "design/panels/ruled_section_header.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "screens/visit/visit_view.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/views.h"

namespace {
// Builds the large-orders panel and holds the two actions that open its web pages. Each card is a
// button whose action stores a titled address in webDestination, and the sheet bound to that state
// in the page's body then shows it, so nothing here presents a page itself. The quick tiles at the
// top of the page call the same two actions, so a changed address reaches both places.
const QString kSection = QStringLiteral("large-orders");
}

// Returns bare rows: sectionContent supplies their spacing of 8, the margins, the fill and the
// bottom rule. The headings and body texts can be published, while the closing note about deposits
// is fixed text.
ui::View VisitView::largeOrdersSection() {
    const auto note = [](const QString& text) {
        return ui::Text(text).font(runningTextFont()).foreground(mutedForegroundColor()).fixedSize(false, true);
    };
    return ui::Group({
        RuledSectionHeader(QString(), fieldText(kSection, QStringLiteral("title"), QStringLiteral("Lunches & events"), 100)),
        note(fieldText(kSection, QStringLiteral("body"),
                       QStringLiteral("Build one office lunch together, or send the deli the information needed to "
                                      "review and quote an event."),
                       800))
            .padding(ui::Edges::bottom, 4),
        ui::Button(groupLunchCard(), [this] { openGroupLunch(); })
            .buttonStyle(ui::plainButtonStyle())
            .accessibilityHint(QStringLiteral("Opens the shared group lunch page")),
        ui::Button(cateringCard(), [this] { openCateringRequest(); })
            .buttonStyle(ui::plainButtonStyle())
            .accessibilityHint(QStringLiteral("Opens the shared catering request page")),
        note(QStringLiteral("A catering request is reviewed by the deli before any deposit or payment is offered."))
            .padding(ui::Edges::vertical, 6),
    });
}

// Only the look of the row is made here; the button around it in largeOrdersSection carries the
// action.
ui::View VisitView::groupLunchCard() const {
    return actionLinkRow(
        QStringLiteral("person.3.fill"),
        fieldText(kSection, QStringLiteral("group-title"), QStringLiteral("START OR JOIN A GROUP LUNCH"), 120),
        fieldText(kSection, QStringLiteral("group-body"),
                  QStringLiteral("Everyone names a sandwich; the organizer reviews and pays once."), 500));
}

ui::View VisitView::cateringCard() const {
    return actionLinkRow(
        QStringLiteral("fork.knife"),
        fieldText(kSection, QStringLiteral("catering-title"), QStringLiteral("REQUEST A CATERING QUOTE"), 120),
        fieldText(kSection, QStringLiteral("catering-body"),
                  QStringLiteral("Send the date, headcount, food, and pickup or delivery details for review."), 500));
}

// Replacing webDestination is enough to open the sheet. The page's address comes from the store's
// api object, not from a published field.
void VisitView::openGroupLunch() {
    webDestination = FirstPartyWebDestination(QStringLiteral("Group lunch"), store().api.publicWebURL(u"group.html"));
}

void VisitView::openCateringRequest() {
    webDestination =
        FirstPartyWebDestination(QStringLiteral("Catering request"), store().api.publicWebURL(u"catering.html"));
}
