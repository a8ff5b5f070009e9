#include "model/identifiers.h"
#include "model/site/site_content.h"
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"

#include <algorithm>

const SitePage* SiteContent::page(const QString& id) const {
    const auto it = std::find_if(pages.begin(), pages.end(), [&](const SitePage& p) { return p.id == id; });
    return it == pages.end() ? nullptr : &*it;
}

const SiteSection* SiteContent::section(const QString& pageID, const QString& id) const {
    const SitePage* p = page(pageID);
    if (!p) return nullptr;
    const auto it = std::find_if(p->sections.begin(), p->sections.end(),
                                 [&](const SiteSection& s) { return s.id == id; });
    return it == p->sections.end() ? nullptr : &*it;
}

QString SiteContent::navigationLabel(const QString& id, const QString& fallback) const {
    const auto it = std::find_if(navigation.begin(), navigation.end(),
                                 [&](const SiteNavigationItem& n) { return n.visible && n.id == id; });
    if (it == navigation.end()) return fallback;
    return text::trimmedText(it->label, fallback, 24);
}

QString siteFieldText(const SiteContent& content, const QString& page, const QString& section, const QString& field,
                      const QString& fallback, qsizetype maxLength) {
    const SiteSection* s = content.section(page, section);
    if (!s) return fallback;
    const auto it = std::find_if(s->fields.begin(), s->fields.end(), [&](const SiteField& f) { return f.id == field; });
    if (it == s->fields.end()) return fallback;
    return text::trimmedText(it->value, fallback, maxLength);
}

QStringList SiteContent::idList(const QString& pageID, const QString& sectionID, const QString& fieldID,
                                const QStringList& defaults) const {
    QString source = defaults.join(u',');
    if (const SiteSection* s = section(pageID, sectionID)) {
        const auto field = std::find_if(s->fields.begin(), s->fields.end(),
                                        [&](const SiteField& f) { return f.id == fieldID; });
        if (field != s->fields.end()) source = text::trimmedText(field->value, source, 2000);
    }
    QStringList ids;
    for (const QString& piece : source.split(u',', Qt::SkipEmptyParts)) {
        const QString id = text::trimmed(piece);
        if (isValidMenuItemID(id)) ids.append(id);
    }
    if (ids.isEmpty()) return defaults;
    return ids.mid(0, 12);
}

QStringList SiteContent::orderedSectionIDs(const QString& pageID, const QStringList& defaults) const {
    const SitePage* p = page(pageID);
    if (!p) return defaults;
    QStringList ordered;
    for (const SiteSection& s : p->sections) {
        if (defaults.contains(s.id) && !ordered.contains(s.id)) ordered.append(s.id);
    }
    for (const QString& id : defaults) {
        if (!ordered.contains(id)) ordered.append(id);
    }
    return ordered;
}
