// The visit page's story panel (history, a quote and the official story page) and recognition panel (press and
// award mentions, and the deli's own page of story and sources). Both links leave the app.
#include "design/panels/ruled_section_header.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "screens/visit/visit_settings.h"
#include "screens/visit/visit_style.h"
#include "screens/visit/visit_view.h"
#include "storage/https_url.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/views.h"

// Builds the story and recognition panels from published fields, each with a built-in text behind
// it. For recognition, recognitionContent asks recognitionEntries for the list, which tries six
// numbered slots through recognitionEntry and drops the incomplete ones, and then makes a row for
// each entry left. The built-in mentions below fill the first slots by position, so their order
// decides which published field replaces which mention. The story link can be published and is
// checked as an https address, while the link to the sources is made by the store's api object.
const QList<VisitView::Recognition> VisitView::defaultRecognitions{
    {QStringLiteral("HILL PLATE"), QStringLiteral("Best Sandwich / Gold Roll 2019")},
    {QStringLiteral("THE DAILY GRAZE"), QStringLiteral("Best Deli / Readers' Choice 2022")},
    {QStringLiteral("DELI MAKERS"), QStringLiteral("Beef Hall of Fame / Inducted in 2021")},
};

namespace {
// These ids pick the published fields and must match the ids used in defaultSectionIDs and
// sectionContent; if they differed, the panel would read another section's fields.
const QString kStory = QStringLiteral("story");
const QString kRecognition = QStringLiteral("recognition");
}  // namespace

// ---- Story ----

ui::View VisitView::storySection() const {
    // Both paragraphs share font and wrapping and differ only in colour: the history is in the
    // full text colour and the closing paragraph is muted.
    const auto paragraph = [](const QString& text, ui::Color color) {
        return ui::Text(text).font(runningTextFont()).foreground(color).fixedSize(false, true);
    };
    // Every text is looked up on its own, so publishing just the quote leaves the built-in title
    // and paragraphs in place. The spacing of 12 between the rows comes from sectionContent.
    return ui::Group({
        RuledSectionHeader(QString(), fieldText(kStory, QStringLiteral("title"),
                                                QStringLiteral("From a Chicago counter to Larkmeade"), 160)),
        paragraph(fieldText(kStory, QStringLiteral("paragraph-1"),
                            QStringLiteral("Walter Quenderhof opened the family's first shop on Chicago's West Side in "
                                           "1958, after learning the deli trade as a boy on Maxwell Street. Four more "
                                           "Quenderhof delis followed across the city. In 2012 his granddaughter Greta "
                                           "Quenderhof brought the recipes south and opened this deli on Main Street "
                                           "in Larkmeade, Texas."),
                            4000),
                  foregroundColor()),
        ui::Text(fieldText(kStory, QStringLiteral("quote"),
                           QStringLiteral("\u201CSlice the beef thin, keep the gravy hot, and build every sandwich as "
                                          "if your own name were on the bag.\u201D"),
                           1000))
            .font(displayFont(23))
            .foreground(accentColor())
            .fixedSize(false, true)
            .padding(ui::Edges::vertical, 4),
        paragraph(fieldText(kStory, QStringLiteral("paragraph-2"),
                            QStringLiteral("The menu keeps moving, including a spring sandwich contest built around "
                                           "customer ideas. Want a change? Ask the sandwich maker. If something is not "
                                           "right, tell the team so they can address it."),
                            4000),
                  mutedForegroundColor()),
        ui::Link(officialStoryLinkLabel(), officialStoryURL()),
    });
}

// Always yields an address for the link: the published one if httpsURL accepts it, otherwise the
// story page of the build.
QUrl VisitView::officialStoryURL() const {
    const QString raw =
        fieldText(kStory, QStringLiteral("official-story-url"), visit_settings::storyPage, 2048);
    if (const std::optional<QUrl> url = httpsURL(raw)) return *url;
    return QUrl(visit_settings::storyPage);
}

// The wording is fixed, so a published address changes where the row leads but not what it says.
ui::View VisitView::officialStoryLinkLabel() const {
    return actionLinkRow(QStringLiteral("book.closed.fill"), QStringLiteral("READ THE OFFICIAL QUENDERHOF\u2019S STORY"));
}

// ---- Recognition ----

ui::View VisitView::recognitionSection() const {
    // Unlike the other panels, this one draws its own frame, and sectionContent returns it
    // unchanged. The padding here lies inside the outline.
    ui::View panel = ui::VStack(ui::HAlign::leading, 10, {recognitionContent()})
                         .padding(ui::EdgeInsets{12, 16, 12, 16})
                         .maxWidth(ui::Alignment::leading());
    // The order matters: fill first, then the outline around it, then the outer padding, which
    // keeps the outlined box clear of the window's sides.
    return outlined(panelBackground(panel), borderColor(), thickRuleWidth())
        .padding(ui::EdgeInsets{12, 16, 0, 16})
        .maxWidth(ui::Alignment::leading());
}

ui::View VisitView::recognitionContent() const {
    // The list is built once and used for both the row count and the rows, so the indices passed
    // to recognitionRow stay in range.
    const QList<Recognition> entries = recognitionEntries();
    std::vector<ui::View> rows;
    // The id is the position in the filtered list, not the slot number: if slots 1, 2, 3 and 5 are
    // filled, the rows get ids 0 to 3.
    for (qsizetype i = 0; i < entries.size(); ++i) rows.push_back(recognitionRow(i, entries).id(qint64(i)));
    return ui::Group({
        RuledSectionHeader(QString(), fieldText(kRecognition, QStringLiteral("title"),
                                                QStringLiteral("Recognition, with receipts"), 120)),
        ui::Group(std::move(rows)),
        ui::Link(storySourcesLinkLabel(), store().api.publicWebURL(u"story.html")),
    });
}

// Slots are numbered from 1 in the field names. Six are tried, so three more mentions can be
// published beside the three built-in ones; a seventh would need a higher limit here.
QList<VisitView::Recognition> VisitView::recognitionEntries() const {
    QList<Recognition> entries;
    for (int n = 1; n <= 6; ++n)
        if (std::optional<Recognition> entry = recognitionEntry(n, defaultRecognitions)) entries.append(*entry);
    return entries;
}

// Gives the mention of slot n, or nothing if its source or title is missing after both lookups.
std::optional<VisitView::Recognition> VisitView::recognitionEntry(int n, const QList<Recognition>& defaults) const {
    // The range check guards the index: slots 1 to 3 take defaults 0 to 2, while slots 4 to 6 get
    // a pair of empty strings and so have no built-in text.
    const Recognition builtIn = n >= 1 && n <= defaults.size() ? defaults[n - 1] : Recognition{};
    const QString prefix = QStringLiteral("recognition-") + QString::number(n);
    // Source and title are looked up apart: a published source may stand beside a built-in title.
    const QString source = fieldText(kRecognition, prefix + QStringLiteral("-source"), builtIn.first, 120);
    // For slot 2 with only a source published, the title stays "Best Deli / Readers' Choice 2022".
    const QString title = fieldText(kRecognition, prefix + QStringLiteral("-title"), builtIn.second, 240);
    // Half a mention is dropped: slot 4 with a source but no title has no default to complete it
    // and makes no row.
    if (source.isEmpty() || title.isEmpty()) return std::nullopt;
    return Recognition{source, title};
}

// The index must lie within the list, as no check is made here.
ui::View VisitView::recognitionRow(qsizetype index, const QList<Recognition>& entries) const {
    const Recognition& entry = entries[index];
    return recognitionEntryView(entry.first, entry.second);
}

ui::View VisitView::recognitionEntryView(const QString& source, const QString& title) const {
    return ui::VStack(ui::HAlign::leading, 2,
                      {
                          ui::Text(source).font(codeFont()).foreground(accentColor()).fixedSize(false, true),
                          ui::Text(title).font(runningTextFont()).fixedSize(false, true),
                      });
}

ui::View VisitView::storySourcesLinkLabel() const {
    return actionLinkRow(QStringLiteral("newspaper.fill"), QStringLiteral("READ THE DELI STORY & SOURCES"));
}
