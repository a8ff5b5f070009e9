/*
 * Follows site content from JSON text to an envelope, through the validity check, and into and out
 * of the cache in user defaults. Decoding judges the shape of the document and gives nothing at
 * all if a required member is missing or a member has the wrong type. Validity then judges counts
 * and lengths. The cache applies the validity check on saving and again on loading, with a limit
 * on the encoded size besides, and a refused save leaves the older copy in place.
 */
#include "model/site/site_content.h"
#include "platform/defaults/memory_user_defaults.h"
#include "platform/json/json.h"
#include "storage/site_content_cache.h"

#include <gtest/gtest.h>

namespace {

// Gives nullopt for each kind of failure, so a test cannot tell from it why a text was refused.
std::optional<SiteContentEnvelope> decodeText(const char* text) {
    return json::decodeDocument(QByteArray(text), decodeSiteContentEnvelope);
}

// A revision that is not blank is enough for a valid envelope; the content stays empty.
SiteContentEnvelope envelopeWithRevision(QString revision) {
    SiteContentEnvelope e;
    e.revision = std::move(revision);
    return e;
}

SitePage pageWithID(QString id) {
    SitePage p;
    p.id = std::move(id);
    return p;
}

TEST(SiteContentDecoding, EmptyContentObjectIsTheEmptyContent) {
    // The content object may be empty but must be present, and "updated_at" may be left out.
    const auto e = decodeText(R"({"revision":"r1","content":{}})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->revision, "r1");
    EXPECT_EQ(e->content, SiteContent{});
    EXPECT_TRUE(e->isValid());
}

TEST(SiteContentDecoding, ReadsEveryKeyAndDefault) {
    // The seven fields take their values from different JSON kinds: a boolean, whole, fractional
    // and very large numbers, an object, a string and none at all. The null phone reads as if the
    // key were absent.
    const auto e = decodeText(R"({
        "revision": "r2", "updated_at": "2026-12-01T10:00:00Z",
        "content": {
          "site": {"name": "Quenderhof's", "video_url": "https://v.example/x", "phone": null},
          "theme": {"background": "#ffffff", "on_accent": "#000000", "border_width": 3, "font_scale": 1.1,
                    "heading_font": "Serif", "corner_radius": 4.5},
          "navigation": [{"id": "menu", "label": "Menu", "visible": true, "url": "/menu"}],
          "pages": [{"id": "app-visit", "title": "Visit", "sections": [
              {"id": "hours", "layout": "Featured", "fields": [
                  {"id": "a", "value": true}, {"id": "b", "value": 3}, {"id": "c"}, {"id": "d", "value": 2.5},
                  {"id": "e", "value": 1e16}, {"id": "f", "value": {"x": 1}}, {"id": "g", "value": "text",
                   "label": "L", "type": "t", "alt": "A"}]},
              {"id": "film", "layout": "compact", "visible": false}]}]}})");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->updatedAt, QString("2026-12-01T10:00:00Z"));
    EXPECT_EQ(e->content.site.name, QString("Quenderhof's"));
    EXPECT_EQ(e->content.site.videoURL, QString("https://v.example/x"));
    EXPECT_EQ(e->content.site.phone, std::nullopt);
    EXPECT_EQ(e->content.theme.onAccent, QString("#000000"));
    EXPECT_EQ(e->content.theme.borderWidth, 3.0);
    EXPECT_EQ(e->content.theme.headingFont, QString("Serif"));
    EXPECT_EQ(e->content.navigation.at(0).url, QString("/menu"));
    const SiteSection& hours = e->content.pages.at(0).sections.at(0);
    EXPECT_EQ(hours.layout, QString("default"));  // letter case differs from "featured"
    // A section without "visible" is shown. A navigation item without it is refused, as the next
    // test has it.
    EXPECT_TRUE(hours.visible);
    QStringList values;
    for (const SiteField& f : hours.fields) values << f.value;
    // Every value becomes text. The whole number 3 turns into "3.0" and 1e16 into "1e+16", while
    // an object and a missing value both give empty text and do not fail the decoding.
    EXPECT_EQ(values, QStringList({"true", "3.0", "", "2.5", "1e+16", "", "text"}));
    EXPECT_EQ(hours.fields.back().alt, QString("A"));
    EXPECT_EQ(e->content.pages.at(0).sections.at(1).layout, QString("compact"));
    EXPECT_FALSE(e->content.pages.at(0).sections.at(1).visible);

    // Written and read back it is the same value.
    EXPECT_EQ(json::decodeDocument(json::write(encode(*e)), decodeSiteContentEnvelope), e);
}

TEST(SiteContentDecoding, RefusesMissingOrMistypedRequiredMembers) {
    // Each text has a single defect. One deep inside, such as a section whose "visible" is a
    // string, refuses the whole document; the bad entry is not just left out.
    for (const char* text : {
             R"({"content":{}})",
             R"({"revision":"r"})",
             R"({"revision":7,"content":{}})",
             R"({"revision":"r","content":{"navigation":[{"id":"a","label":"b"}]}})",
             R"({"revision":"r","content":{"pages":[{"title":"no id"}]}})",
             R"({"revision":"r","content":{"pages":[{"id":"p","sections":[{"id":"s","visible":"yes"}]}]}})",
             R"({"revision":"r","content":{"theme":{"border_width":"3"}}})",
             R"({"revision":"r","content":{"site":{"name":5}}})",
             R"({"revision":"r","content":[]})",
         }) {
        EXPECT_EQ(decodeText(text), std::nullopt) << text;
    }
}

TEST(SiteContentValidity, Limits) {
    struct Case {
        const char* what;
        std::function<void(SiteContentEnvelope&)> arrange;
        bool valid;
    };
    // Builds the change for one field inside an otherwise small page. The returned lambda copies
    // id and value, since it runs long after this call has ended.
    const auto withField = [](QString id, QString value) {
        return [id, value](SiteContentEnvelope& e) {
            SitePage p = pageWithID("p");
            SiteSection s;
            s.id = "s";
            s.fields.push_back(SiteField{id, {}, {}, value, {}});
            p.sections.push_back(s);
            e.content.pages.push_back(p);
        };
    };
    // Lengths count characters as they are seen: the 160 emoji take four UTF-16 units each, 640 in
    // all, and still pass. A page id may be a single space, but a revision may not be blank. The
    // navigation items are default-made with empty ids, so it is their number alone that decides.
    const std::vector<Case> cases = {
        {"revision of 160", [](auto& e) { e.revision = QString(160, 'r'); }, true},
        {"revision of 161", [](auto& e) { e.revision = QString(161, 'r'); }, false},
        {"revision of spaces", [](auto& e) { e.revision = "   \n"; }, false},
        {"160 emoji", [](auto& e) { e.revision = QString("👍🏽").repeated(160); }, true},
        {"40 pages", [](auto& e) { e.content.pages.assign(40, pageWithID("p")); }, true},
        {"41 pages", [](auto& e) { e.content.pages.assign(41, pageWithID("p")); }, false},
        {"20 navigation items", [](auto& e) { e.content.navigation.resize(20); }, true},
        {"21 navigation items", [](auto& e) { e.content.navigation.resize(21); }, false},
        {"page id of a space", [](auto& e) { e.content.pages.push_back(pageWithID(" ")); }, true},
        {"empty page id", [](auto& e) { e.content.pages.push_back(pageWithID("")); }, false},
        {"page id of 81", [](auto& e) { e.content.pages.push_back(pageWithID(QString(81, 'p'))); }, false},
        {"section id of 81",
         [](auto& e) {
             SitePage p = pageWithID("p");
             p.sections.push_back(SiteSection{QString(81, 's')});
             e.content.pages.push_back(p);
         },
         false},
        {"41 sections",
         [](auto& e) {
             SitePage p = pageWithID("p");
             p.sections.assign(41, SiteSection{"s"});
             e.content.pages.push_back(p);
         },
         false},
        {"101 fields",
         [](auto& e) {
             // The fields are small and otherwise acceptable, which leaves only their number as a
             // reason to refuse.
             SitePage p = pageWithID("p");
             SiteSection s{"s"};
             s.fields.assign(101, SiteField{"f"});
             p.sections.push_back(s);
             e.content.pages.push_back(p);
         },
         false},
        {"value of 12000", withField("f", QString(12000, 'v')), true},
        {"value of 12001", withField("f", QString(12001, 'v')), false},
        {"field id of 100", withField(QString(100, 'f'), "v"), true},
        {"field id of 101", withField(QString(101, 'f'), "v"), false},
        {"empty field id", withField("", "v"), false},
    };
    for (const Case& c : cases) {
        // A new valid envelope for each case, so the arranged change is the only thing that can
        // make it invalid.
        SiteContentEnvelope e = envelopeWithRevision("r");
        c.arrange(e);
        EXPECT_EQ(e.isValid(), c.valid) << c.what;
    }
}

TEST(SiteContentCache, StoresValidEnvelopesWithinTheLimit) {
    defaults::MemoryUserDefaults store;
    EXPECT_EQ(loadCachedSiteContent(store), std::nullopt);

    SiteContentEnvelope first = envelopeWithRevision("r1");
    first.content.site.name = "Quenderhof's Deli";
    saveCachedSiteContent(store, first);
    EXPECT_EQ(loadCachedSiteContent(store), first);

    saveCachedSiteContent(store, envelopeWithRevision(" "));  // not valid: not saved
    EXPECT_EQ(loadCachedSiteContent(store), first);

    // Valid but over a megabyte once encoded: the older copy stays.
    SiteContentEnvelope huge = envelopeWithRevision("r2");
    SitePage page = pageWithID("p");
    // Ten sections of ten fields with 11000 characters each make 1,100,000 characters. Each count
    // and each value stays within its own limit, so only the size of the encoded whole is too
    // large.
    for (int s = 0; s < 10; ++s) {
        SiteSection section{QString("s%1").arg(s)};
        for (int f = 0; f < 10; ++f) section.fields.push_back(SiteField{QString("f%1").arg(f), {}, {}, QString(11000, 'x')});
        page.sections.push_back(section);
    }
    huge.content.pages.push_back(page);
    // Without this check, the refused save below could just as well come from an invalid envelope.
    ASSERT_TRUE(huge.isValid());
    saveCachedSiteContent(store, huge);
    EXPECT_EQ(loadCachedSiteContent(store), first);
}

TEST(SiteContentCache, OversizedCorruptOrInvalidEntriesReadAsAbsent) {
    defaults::MemoryUserDefaults store;
    const QByteArray valid = R"({"revision":"r","content":{}})";
    QByteArray padded = valid;
    // JSON allows spaces after the document, so the padding changes the size and nothing else. At
    // 1,000,001 bytes the entry is ignored; one byte less, at 1,000,000, it loads.
    padded.append(QByteArray(1'000'001 - valid.size(), ' '));  // still a valid document, one byte too long
    store.set(siteContentCacheKey, padded);
    EXPECT_EQ(loadCachedSiteContent(store), std::nullopt);
    padded.chop(1);
    store.set(siteContentCacheKey, padded);
    EXPECT_TRUE(loadCachedSiteContent(store));

    // The first entry fails in the parser. The second decodes but has an empty revision, which
    // shows that loading checks validity itself and does not rely on what was saved.
    for (const QByteArray& bad : {QByteArray("{not json"), QByteArray(R"({"revision":"","content":{}})")}) {
        store.set(siteContentCacheKey, bad);
        EXPECT_EQ(loadCachedSiteContent(store), std::nullopt) << bad.constData();
    }
    store.set(siteContentCacheKey, QString::fromUtf8(valid));  // a string is not a data value
    EXPECT_EQ(loadCachedSiteContent(store), std::nullopt);
}

}  // namespace
