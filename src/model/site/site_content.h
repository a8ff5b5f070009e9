#pragma once

#include "platform/json/value.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace defaults {
class UserDefaults;
}

// The deli's published site content: identity texts, theme tokens, navigation labels and pages of sections
// of text fields. The same JSON form comes from the service and sits in the cache.

struct SiteIdentity {
    std::optional<QString> name, phone, address, city, logo, videoURL;
    bool operator==(const SiteIdentity&) const = default;
};

struct SiteThemeSettings {
    std::optional<QString> background, foreground, accent, onAccent, border;
    std::optional<double> borderWidth, fontScale;
    std::optional<QString> headingFont, bodyFont;  // carried, never applied
    std::optional<double> spacing, cornerRadius;

    // Writes this theme's tokens into the defaults store: valid values stored (colours upper-cased, numbers
    // clamped), invalid or absent ones removed, so the readers fall back to their built-in values. Defined with
    // the theme-token writer in storage/, which the value type itself does not need.
    void persist(defaults::UserDefaults& store) const;
    bool operator==(const SiteThemeSettings&) const = default;
};

struct SiteNavigationItem {
    QString id, label;
    std::optional<QString> url;
    bool visible = false;
    bool operator==(const SiteNavigationItem&) const = default;
};

struct SiteField {
    QString id;
    std::optional<QString> label, type;
    QString value;
    std::optional<QString> alt;
    bool operator==(const SiteField&) const = default;
};

struct SiteSection {
    QString id;
    std::optional<QString> title;
    bool visible = true;
    std::optional<QString> layout;  // after reading always "default", "compact" or "featured"
    std::vector<SiteField> fields;
    bool operator==(const SiteSection&) const = default;
};

struct SitePage {
    QString id;
    std::optional<QString> title;
    std::vector<SiteSection> sections;
    bool operator==(const SitePage&) const = default;
};

struct SiteContent {
    SiteIdentity site;
    SiteThemeSettings theme;
    std::vector<SiteNavigationItem> navigation;
    std::vector<SitePage> pages;

    // The first page with the id, or nothing.
    const SitePage* page(const QString& id) const;
    // On the first page with the page id, the first section with the section id. Visibility is the caller's.
    const SiteSection* section(const QString& page, const QString& id) const;
    // The first visible item's label, trimmed, when it has 1 to 24 characters; else the fallback.
    QString navigationLabel(const QString& id, const QString& fallback) const;
    // Menu-item ids published in one field (at most 12 valid ones), or the defaults.
    QStringList idList(const QString& page, const QString& section, const QString& field,
                       const QStringList& defaults) const;
    // The page's known sections in published order, then the remaining defaults.
    QStringList orderedSectionIDs(const QString& page, const QStringList& defaults) const;

    bool operator==(const SiteContent&) const = default;
};

// A published text of a screen: the first field with `field` in SiteContent::section(page, section), trimmed,
// when it is non-empty and at most maxLength user-perceived characters; otherwise the fallback as it is (never
// trimmed or cut). A missing page, section or field gives the fallback; a later field with the same id is never
// read. Visibility is the caller's.
QString siteFieldText(const SiteContent& content, const QString& page, const QString& section, const QString& field,
                      const QString& fallback, qsizetype maxLength);

struct SiteContentEnvelope {
    QString revision;
    std::optional<QString> updatedAt;
    SiteContent content;

    // Within the fixed size limits; content over them is never applied or cached.
    bool isValid() const;
    bool operator==(const SiteContentEnvelope&) const = default;
};

std::optional<SiteContentEnvelope> decodeSiteContentEnvelope(const json::Value& v);
json::Value encode(const SiteContentEnvelope& envelope);
