#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <utility>

#include "design/web/first_party_web_destination.h"
#include "platform/observation/observable.h"
#include "ui/component.h"
#include "ui/scroll.h"
#include "ui/view.h"

class AppStore;
struct SiteContent;
struct SiteIdentity;

// The Visit tab: a quick strip and quick actions, then the deli's film, identity, location, hours, large orders,
// story and recognition in the order the published "app-visit" page gives, each text published or built in. Links
// to maps, the telephone, the film and the deli's website leave the app; the group-lunch and catering pages open
// in the in-app browser sheet.
class VisitView final : public ui::Component {
public:
    // One press or award mention: source, then title.
    using Recognition = std::pair<QString, QString>;

    static inline const QString pageID = QStringLiteral("app-visit");
    static const QStringList defaultSectionIDs;
    static const QList<Recognition> defaultRecognitions;

    // Built-in identity texts.
    static inline const QString builtInName = QStringLiteral("QUENDERHOF'S DELI");
    static inline const QString builtInAddress = QStringLiteral("418 S Main Street");
    static inline const QString builtInCity = QStringLiteral("Larkmeade, Texas 00000");

    VisitView() = default;

    ui::View body() override;

    // The in-app browser's page while it is open.
    ui::Published<std::optional<FirstPartyWebDestination>> webDestination{this};
    // The phone text to dial by hand after the system could not open the call link.
    ui::Published<std::optional<QString>> unplacedCallPhone{this};

    // The page.
    ui::View pageBackground() const;
    ui::View scrollPage(const ui::ScrollProxy& proxy);
    ui::View pageStack(const ui::ScrollProxy& proxy);
    ui::View pageContent(const ui::ScrollProxy& proxy);
    ui::View toolbarContent() const;
    ui::View cartToolbarItemContent() const;
    ui::View webSheet(const FirstPartyWebDestination& destination) const;
    void dismissWebSheet();

    // Sections: order, hiding and frames.
    QStringList orderedSectionIDs() const;
    bool isSectionShown(const QString& id) const;
    ui::View sectionView(const QString& id);
    ui::View sectionContent(const QString& id);

    // The quick information strip.
    ui::View quickInfoStrip(const ui::ScrollProxy& proxy);
    ui::View quickInfoStripContent(const ui::ScrollProxy& proxy);
    ui::View hoursButtonLabel() const;
    void scrollToHours(const ui::ScrollProxy& proxy);

    // The quick action grid.
    ui::View quickActionGrid();
    ui::View quickActionGridContent();
    ui::View quickActionLabel(const QString& title, const QString& systemImage) const;
    ui::View directionsTileLabel() const;
    ui::View callTileLabel() const;
    ui::View groupLunchTileLabel() const;
    ui::View cateringTileLabel() const;

    // Links that leave the app.
    QUrl mapsURL() const;
    QUrl telURL() const;
    static QUrl mapsURL(const SiteIdentity& site);
    static QUrl telURL(const SiteIdentity& site);
    // A link to the call URL that tells the customer the number when the system could not place the call.
    ui::View callLink(ui::View label);
    QString callPhoneText() const;

    // The four parts of a tappable row, and the framed row the links and cards are made of.
    ui::View actionRow(const QString& systemImage, const QString& title, const std::optional<QString>& detail) const;
    ui::View actionRowText(const QString& title, const std::optional<QString>& detail) const;
    ui::View actionLinkRow(const QString& systemImage, const QString& title,
                           const std::optional<QString>& detail = std::nullopt) const;

    // Film and identity.
    ui::View filmSection() const;
    ui::View filmCard() const;
    ui::View filmCardStack() const;
    ui::View filmPoster() const;
    ui::View watchFilmBadge() const;
    ui::View filmText() const;
    QString filmPosterURLString() const;
    ui::View identitySection() const;
    ui::View identityText() const;

    // Location and hours.
    ui::View locationSection();
    ui::View locationAddressRow() const;
    ui::View locationAddressText() const;
    ui::View directionsLinkLabel() const;
    ui::View callLinkLabel() const;
    ui::View hoursSection() const;
    ui::View hoursNoticeRow() const;
    ui::View hoursNoticeText() const;
    QUrl officialSiteURL() const;

    // Large orders.
    ui::View largeOrdersSection();
    ui::View groupLunchCard() const;
    ui::View cateringCard() const;
    void openGroupLunch();
    void openCateringRequest();

    // Story and recognition.
    ui::View storySection() const;
    QUrl officialStoryURL() const;
    ui::View officialStoryLinkLabel() const;
    ui::View recognitionSection() const;
    ui::View recognitionContent() const;
    QList<Recognition> recognitionEntries() const;
    std::optional<Recognition> recognitionEntry(int n, const QList<Recognition>& defaults) const;
    ui::View recognitionRow(qsizetype index, const QList<Recognition>& entries) const;
    ui::View recognitionEntryView(const QString& source, const QString& title) const;
    ui::View storySourcesLinkLabel() const;

private:
    AppStore& store() const;
    const SiteContent& site() const;
    // A text of this page's section by the site-field rule.
    QString fieldText(const QString& section, const QString& field, const QString& fallback,
                      qsizetype maxLength) const;
    // The site identity's values by the trimmed-text rule.
    QString siteName() const;
    QString siteAddress() const;
    QString siteCity() const;
};
