#include "model/site/site_content.h"
#include "platform/json/json.h"
#include "platform/text/graphemes.h"
#include "platform/text/trimming.h"

namespace {

// A number as the phone prints a double: shortest round-trip digits, whole numbers of ordinary size with
// ".0" (5 -> "5.0"), exponent form for very large or small magnitudes ("1e+16").
QString doubleDescription(double value) {
    std::string digits = json::formatDouble(value);
    if (digits.find_first_of(".eEn") == std::string::npos && digits.find("inf") == std::string::npos)
        digits += ".0";
    return QString::fromStdString(digits);
}

// A field's value never fails to read: text as is, booleans and numbers as text, anything else empty.
QString fieldValueText(const json::Value* v) {
    if (!v) return {};
    if (v->is_string()) return json::toQString(v->get_ref<const std::string&>());
    if (v->is_boolean()) return v->get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    if (v->is_number_float()) return doubleDescription(v->get<double>());
    if (v->is_number_unsigned()) return doubleDescription(static_cast<double>(v->get<std::uint64_t>()));
    if (v->is_number_integer()) return doubleDescription(static_cast<double>(v->get<std::int64_t>()));
    return {};
}

QString normalisedLayout(const std::optional<QString>& layout) {
    if (layout && (*layout == u"default" || *layout == u"compact" || *layout == u"featured")) return *layout;
    return QStringLiteral("default");
}

std::optional<SiteIdentity> decodeIdentity(const json::Value& v) {
    json::Reader r(v);
    SiteIdentity s;
    r.optional("name", s.name).optional("phone", s.phone).optional("address", s.address);
    r.optional("city", s.city).optional("logo", s.logo).optional("video_url", s.videoURL);
    if (!r.ok()) return std::nullopt;
    return s;
}

std::optional<SiteThemeSettings> decodeTheme(const json::Value& v) {
    json::Reader r(v);
    SiteThemeSettings t;
    r.optional("background", t.background).optional("foreground", t.foreground).optional("accent", t.accent);
    r.optional("on_accent", t.onAccent).optional("border", t.border);
    r.optional("border_width", t.borderWidth).optional("font_scale", t.fontScale);
    r.optional("heading_font", t.headingFont).optional("body_font", t.bodyFont);
    r.optional("spacing", t.spacing).optional("corner_radius", t.cornerRadius);
    if (!r.ok()) return std::nullopt;
    return t;
}

std::optional<SiteNavigationItem> decodeNavigationItem(const json::Value& v) {
    json::Reader r(v);
    SiteNavigationItem n;
    r.required("id", n.id).required("label", n.label).optional("url", n.url).required("visible", n.visible);
    if (!r.ok()) return std::nullopt;
    return n;
}

std::optional<SiteField> decodeField(const json::Value& v) {
    json::Reader r(v);
    SiteField f;
    r.required("id", f.id).optional("label", f.label).optional("type", f.type).optional("alt", f.alt);
    if (!r.ok()) return std::nullopt;
    f.value = fieldValueText(r.find("value"));
    return f;
}

std::optional<SiteSection> decodeSection(const json::Value& v) {
    json::Reader r(v);
    SiteSection s;
    r.required("id", s.id).optional("title", s.title).withDefault("visible", s.visible, true);
    r.optional("layout", s.layout).withDefault("fields", s.fields, std::vector<SiteField>{}, decodeField);
    if (!r.ok()) return std::nullopt;
    s.layout = normalisedLayout(s.layout);
    return s;
}

std::optional<SitePage> decodePage(const json::Value& v) {
    json::Reader r(v);
    SitePage p;
    r.required("id", p.id).optional("title", p.title);
    r.withDefault("sections", p.sections, std::vector<SiteSection>{}, decodeSection);
    if (!r.ok()) return std::nullopt;
    return p;
}

std::optional<SiteContent> decodeContent(const json::Value& v) {
    json::Reader r(v);
    SiteContent c;
    r.withDefault("site", c.site, SiteIdentity{}, decodeIdentity);
    r.withDefault("theme", c.theme, SiteThemeSettings{}, decodeTheme);
    r.withDefault("navigation", c.navigation, std::vector<SiteNavigationItem>{}, decodeNavigationItem);
    r.withDefault("pages", c.pages, std::vector<SitePage>{}, decodePage);
    if (!r.ok()) return std::nullopt;
    return c;
}

json::Value encodeIdentity(const SiteIdentity& s) {
    json::Writer w;
    w.setIfPresent("name", s.name).setIfPresent("phone", s.phone).setIfPresent("address", s.address);
    w.setIfPresent("city", s.city).setIfPresent("logo", s.logo).setIfPresent("video_url", s.videoURL);
    return std::move(w).take();
}

json::Value encodeTheme(const SiteThemeSettings& t) {
    json::Writer w;
    w.setIfPresent("background", t.background).setIfPresent("foreground", t.foreground);
    w.setIfPresent("accent", t.accent).setIfPresent("on_accent", t.onAccent).setIfPresent("border", t.border);
    w.setIfPresent("border_width", t.borderWidth).setIfPresent("font_scale", t.fontScale);
    w.setIfPresent("heading_font", t.headingFont).setIfPresent("body_font", t.bodyFont);
    w.setIfPresent("spacing", t.spacing).setIfPresent("corner_radius", t.cornerRadius);
    return std::move(w).take();
}

json::Value encodeNavigationItem(const SiteNavigationItem& n) {
    json::Writer w;
    w.set("id", n.id).set("label", n.label).setIfPresent("url", n.url).set("visible", n.visible);
    return std::move(w).take();
}

json::Value encodeField(const SiteField& f) {
    json::Writer w;
    w.set("id", f.id).setIfPresent("label", f.label).setIfPresent("type", f.type).set("value", f.value);
    w.setIfPresent("alt", f.alt);
    return std::move(w).take();
}

json::Value encodeSection(const SiteSection& s) {
    json::Writer w;
    w.set("id", s.id).setIfPresent("title", s.title).set("visible", s.visible).setIfPresent("layout", s.layout);
    w.set("fields", s.fields, encodeField);
    return std::move(w).take();
}

json::Value encodePage(const SitePage& p) {
    json::Writer w;
    w.set("id", p.id).setIfPresent("title", p.title).set("sections", p.sections, encodeSection);
    return std::move(w).take();
}

bool hasLengthBetween(const QString& s, qsizetype min, qsizetype max) {
    // A cheap bound first: a text never has more user-perceived characters than UTF-16 units.
    if (s.size() < min) return false;
    if (s.size() <= max) return true;
    const qsizetype n = text::graphemeCount(s);
    return n >= min && n <= max;
}

}  // namespace

std::optional<SiteContentEnvelope> decodeSiteContentEnvelope(const json::Value& v) {
    json::Reader r(v);
    SiteContentEnvelope e;
    r.required("revision", e.revision).optional("updated_at", e.updatedAt).required("content", e.content, decodeContent);
    if (!r.ok()) return std::nullopt;
    return e;
}

json::Value encode(const SiteContentEnvelope& e) {
    json::Writer content;
    content.set("site", encodeIdentity(e.content.site)).set("theme", encodeTheme(e.content.theme));
    content.set("navigation", e.content.navigation, encodeNavigationItem);
    content.set("pages", e.content.pages, encodePage);
    json::Writer w;
    w.set("revision", e.revision).setIfPresent("updated_at", e.updatedAt).set("content", std::move(content).take());
    return std::move(w).take();
}

bool SiteContentEnvelope::isValid() const {
    if (!hasLengthBetween(text::trimmed(revision), 1, 160)) return false;
    if (content.pages.size() > 40 || content.navigation.size() > 20) return false;
    for (const SitePage& page : content.pages) {
        if (!hasLengthBetween(page.id, 1, 80) || page.sections.size() > 40) return false;
        for (const SiteSection& section : page.sections) {
            if (!hasLengthBetween(section.id, 1, 80) || section.fields.size() > 100) return false;
            for (const SiteField& field : section.fields) {
                if (!hasLengthBetween(field.id, 1, 100) || !hasLengthBetween(field.value, 0, 12'000)) return false;
            }
        }
    }
    return true;
}
