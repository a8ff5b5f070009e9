/*
 * Checks how catalogue JSON becomes menu items, first with small invented documents and then with
 * the catalogue the app ships. The small tests patch one complete entry, load it through
 * BundledMenu::loadItems and look at the single item that results, or at the empty result when the
 * document is rejected. The shipped catalogue is then loaded from disk, and each item is given a
 * plausible selection that must pass validation and become a cart line. A final sweep confirms
 * that the shipped data contains an example of each listed menu feature.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "model/menu/bundled_menu.h"
#include "model_test_support.h"

namespace {

// One catalogue entry with every required key; the members of `changes` (a JSON object's inside) are set
// over it, so a test can replace or add a key.
QByteArray catalogueWith(const std::string& changes) {
    // The base entry deliberately has no base_price_cents, so an unpatched item loads with an
    // unresolved price. The adjacent raw strings join into a single JSON object.
    auto entry = modeltest::parseOrDie(
        R"({"id":"beef","name":"Italian Beef","category":"Sandwiches","description":"Beef.",)"
        R"("price_label":"$11.95","variable_price":false,"popular":true,"vegetarian":false,"gluten_free":false,)"
        R"("allergens":["wheat"],"option_groups":[]})");
    // The braces are added here, so callers pass bare members, and an empty string becomes an
    // empty patch that leaves the entry as it is.
    const auto patch = modeltest::parseOrDie(("{" + changes + "}").c_str());
    // Assignment replaces an existing key or adds a new one; a patch can set a key to null but
    // cannot remove it.
    for (const auto& [key, value] : patch.items()) entry[key] = value;
    json::Value document = json::Value::object();
    document["items"] = json::Value::array({entry});
    return json::write(document);
}

// Loads a one-entry catalogue and returns its item. A failure is recorded and a default item
// returned, because gtest's fatal assertions cannot be used in a function that returns a value;
// the caller's checks still run afterwards.
MenuItem onlyItem(const std::string& extra) {
    const auto items = BundledMenu::loadItems(catalogueWith(extra));
    // The null check comes first, since the size may only be read from a list that loaded.
    if (!items || items->size() != 1) {
        ADD_FAILURE() << "catalogue did not load: " << extra;
        return {};
    }
    return items->first();
}

}  // namespace

// An empty catalogue is a successful load, distinct from the empty result that signals a malformed
// one.
TEST(BundledMenu, EmptyItemsLoadAsAnEmptyList) {
    const auto items = BundledMenu::loadItems(R"({"items": []})");
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->isEmpty());
}

TEST(BundledMenu, MapsAnEntryToAMenuItem) {
    // Along with the optional fields, this adds a key the loader does not know, which must be
    // ignored rather than fail the load.
    const MenuItem item = onlyItem(R"("base_price_cents":1195,"short_name":"Beef","image":"CataloguePhotos/beef.jpg",
        "availability_status":"sold_out","unknown":[1,2])");
    EXPECT_EQ(item.id, "beef");
    EXPECT_EQ(item.name, "Italian Beef");
    EXPECT_EQ(item.shortName, "Beef");
    EXPECT_EQ(item.category, "Sandwiches");
    EXPECT_EQ(item.priceCents, 1195);
    EXPECT_TRUE(item.priceResolved);
    EXPECT_EQ(item.priceDisplay, "$11.95");
    EXPECT_EQ(item.description, "Beef.");
    EXPECT_EQ(item.imageName, "beef.jpg");
    EXPECT_TRUE(item.isPopular);
    EXPECT_EQ(item.allergens, QStringList{"wheat"});
    EXPECT_FALSE(item.isSoldOut) << "the catalogue never marks an item sold out";
}

TEST(BundledMenu, PriceResolution) {
    struct Case {
        std::string extra;
        std::int64_t price;
        bool resolved;
    };
    // A price resolves only when a number is present and neither status casts doubt on it. Doubt
    // keeps the amount: 1095 with price_status unknown still reads 1095, but unresolved. The match
    // is case-sensitive, so Unknown does not count, and sold_out or estimated leave the price
    // resolved.
    const Case cases[] = {
        {"", 0, false},
        {R"("price_status":"confirmed")", 0, false},
        {R"("base_price_cents":null)", 0, false},
        {R"("base_price_cents":1095)", 1095, true},
        {R"("base_price_cents":1095,"price_status":"unknown")", 1095, false},
        {R"("base_price_cents":1095,"price_status":"Unknown")", 1095, true},
        {R"("base_price_cents":1095,"availability_status":"needs_confirmation")", 1095, false},
        {R"("base_price_cents":1095,"availability_status":"sold_out","price_status":"estimated")", 1095, true},
    };
    for (const auto& c : cases) {
        const MenuItem item = onlyItem(c.extra);
        EXPECT_EQ(item.priceCents, c.price) << c.extra;
        EXPECT_EQ(item.priceResolved, c.resolved) << c.extra;
    }
}

TEST(BundledMenu, ImageNameIsTheLastPathComponent) {
    // A trailing slash is dropped before the last component is taken, so a/b/beef.jpg/ gives
    // beef.jpg. Empty, null and missing images all give an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {R"("image":"CataloguePhotos/beef.jpg")", "beef.jpg"},
        {R"("image":"a/b/beef.jpg/")", "beef.jpg"},
        {R"("image":"beef.jpg")", "beef.jpg"},
        {R"("image":"")", ""},
        {R"("image":null)", ""},
        {"", ""},
    };
    for (const auto& [extra, name] : cases) EXPECT_EQ(onlyItem(extra).imageName, name) << extra;
}

TEST(BundledMenu, AnyMalformedPartFailsTheWholeCatalogue) {
    // Each patch spoils one thing: a price delta as text, a group without its options, null where
    // a list or boolean is required, a fractional price, text in place of a list, and a boolean
    // image. Null is refused here although base_price_cents and image accept it.
    const char* broken[] = {
        R"("option_groups":[{"id":"g","name":"G","options":[{"id":"a","name":"A","price_delta_cents":"1"}]}])",
        R"("option_groups":[{"id":"g"}])",
        R"("option_groups":null)",
        R"("base_price_cents":10.5)",
        R"("popular":null)",
        R"("allergens":"wheat")",
        R"("image":false)",
    };
    for (const char* extra : broken) EXPECT_FALSE(BundledMenu::loadItems(catalogueWith(extra))) << extra;
    // The document itself must be an object with an items array; a bare array, empty input or text
    // after the closing brace is refused too.
    EXPECT_FALSE(BundledMenu::loadItems("{}"));
    EXPECT_FALSE(BundledMenu::loadItems(R"({"items":null})"));
    EXPECT_FALSE(BundledMenu::loadItems(R"([])"));
    EXPECT_FALSE(BundledMenu::loadItems(""));
    EXPECT_FALSE(BundledMenu::loadItems(catalogueWith("") + "x"));
}

// The loader neither merges nor rejects repeated ids and keeps document order, so uniqueness is
// checked separately for the shipped catalogue.
TEST(BundledMenu, DuplicateIdsAreKeptAsTheyAre) {
    const auto items = BundledMenu::loadItems(R"({"items":[
        {"id":"x","name":"First","category":"C","description":"","price_label":"","variable_price":false,
         "popular":false,"vegetarian":false,"gluten_free":false,"allergens":[],"option_groups":[]},
        {"id":"x","name":"Second","category":"C","description":"","price_label":"","variable_price":false,
         "popular":false,"vegetarian":false,"gluten_free":false,"allergens":[],"option_groups":[]}]})");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2);
    EXPECT_EQ(items->first().name, "First");
}

namespace {

// A configuration a customer could reach: each group's preselection, then the first available options
// that keep clear of exclusive sets and ingredient clashes until the group's minimum is met.
QStringList configure(const MenuItem& item) {
    // One list spans all groups, so an exclusive set can also be blocked by something chosen in an
    // earlier group.
    QStringList selection;
    for (const auto& group : item.optionGroups) {
        // Counts this group's choices only, as the minimum applies per group. Preselected options
        // count towards it and are taken without a clash check.
        std::int64_t total = 0;
        for (const auto& id : group.preselectedOptionIDs) {
            selection.append(id);
            ++total;
        }
        for (const auto& option : group.options) {
            // Tested before an option is considered, so a group with minimum 0 gains nothing
            // beyond its preselection.
            if (total >= group.selectionMin) break;
            // Skipping options already selected also means the clash check below never compares an
            // option with itself.
            if (!option.isAvailable() || selection.contains(option.id)) continue;
            QStringList attempt = selection;
            attempt.append(option.id);
            bool clashes = false;
            // An option clashes when a set containing it has another member already selected. With
            // the set {a, b}, a preselected and a minimum of 2, b is passed over and the next
            // option outside the set is taken.
            for (const auto& set : group.exclusiveOptionSets)
                if (set.contains(option.id))
                    for (const auto& other : set) clashes = clashes || selection.contains(other);
            if (clashes) continue;
            selection = attempt;
            ++total;
        }
    }
    // If too few options qualify, the list comes back short of the minimum, and it is left to the
    // caller's validation to report that.
    return selection;
}

}  // namespace

TEST(ShippedCatalogue, LoadsAndEveryItemConfiguresIntoAValidLine) {
    QFile file(QStringLiteral(QD_CATALOGUE_PATH));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto items = BundledMenu::loadItems(file.readAll());
    ASSERT_TRUE(items);
    // A loose range rather than an exact count lets the menu change a little while still catching
    // a truncated or doubled catalogue.
    EXPECT_GE(items->size(), 25);
    EXPECT_LE(items->size(), 35);

    QSet<QString> ids;
    for (const auto& item : *items) {
        SCOPED_TRACE(item.id.toStdString());
        EXPECT_FALSE(ids.contains(item.id)) << "item ids are unique";
        ids.insert(item.id);
        // Created anew for each item, so two items may share an option id, but two groups of one
        // item may not. That matters because a selection is a flat list of ids with no group
        // attached.
        QSet<QString> optionIDs;
        for (const auto& group : item.optionGroups)
            for (const auto& option : group.options) {
                EXPECT_FALSE(optionIDs.contains(option.id)) << "option ids are unique within an item";
                optionIDs.insert(option.id);
            }
        for (const auto& group : item.optionGroups)
            for (const auto& id : group.preselectedOptionIDs)
                EXPECT_TRUE(item.optionsByID().value(id).isAvailable()) << id.toStdString();

        const QStringList selection = configure(item);
        // No message means the selection is valid; otherwise the chosen ids are printed to show
        // which configuration was refused.
        EXPECT_EQ(item.selectionValidationMessage(selection), std::nullopt) << selection.join(',').toStdString();
        const auto line = item.makeCartLine(1, selection, QStringLiteral("Cut in half, please."));
        // Must hold before the line is dereferenced; a failure here ends the whole test, leaving
        // later items unchecked.
        ASSERT_TRUE(line);
        // The selected options may add to the item's price but must not bring it below the base.
        EXPECT_GE(line->unitPriceCents, item.priceCents);
    }
}

TEST(ShippedCatalogue, ExercisesEveryRule) {
    QFile file(QStringLiteral(QD_CATALOGUE_PATH));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto items = *BundledMenu::loadItems(file.readAll());
    QSet<QString> seen;
    // Records a feature the first time it is met; later sightings change nothing, because the
    // labels form a set. The labels must match the list at the end letter for letter.
    auto note = [&](bool condition, const char* what) {
        if (condition) seen.insert(QString::fromUtf8(what));
    };
    for (const auto& item : items) {
        note(!item.priceResolved, "unconfirmed item price");
        note(item.isVegetarian, "vegetarian");
        note(item.isGlutenFree, "gluten-free");
        note(!item.allergens.isEmpty(), "allergens");
        note(item.variablePrice, "variable price");
        for (const auto& group : item.optionGroups) {
            note(group.displayType == u"single-select", "single-select");
            note(group.displayType == u"multi-select", "multi-select");
            note(group.displayType == u"quantity-select", "quantity-select");
            note(group.selectionMin > 0, "required group");
            note(group.selectionMin == 0, "optional group");
            note(!group.preselectedOptionIDs.isEmpty(), "preselection");
            note(group.customization, "customisation group");
            note(!group.exclusiveOptionSets.isEmpty(), "exclusive set");
            // Counts only groups whose expanded selection still lacks approval; an approved one
            // does not satisfy this entry.
            note(group.expandedSelection && !group.expandedSelectionApproved, "expanded selection");
            for (const auto& option : group.options) {
                const bool bread = option.ingredientKind == QStringLiteral("bread");
                note(bread && option.action == QStringLiteral("add"), "bread add");
                note(bread && option.action == QStringLiteral("omit"), "bread omit");
                note(bread && option.action == QStringLiteral("substitute"), "bread substitute");
                note(option.selectionMax.has_value(), "per-option maximum");
                // Any one of four conditions is enough: no price delta, an unknown price status,
                // an option that cannot be ordered, or availability awaiting confirmation.
                note(!option.priceDeltaCents || option.priceStatus == u"unknown" || !option.orderable ||
                         option.availabilityStatus == u"needs_confirmation",
                     "unconfirmed option price");
                note(!option.isAvailable(), "unavailable option");
                note(!option.allergens.isEmpty(), "option allergens");
            }
        }
    }
    // A missing label means the shipped catalogue no longer has an example of that feature, even
    // if each item in it is valid. A new note call has no effect until its label is listed here as
    // well.
    for (const char* what : {"unconfirmed item price", "vegetarian", "gluten-free", "allergens", "variable price",
                             "single-select", "multi-select", "quantity-select", "required group", "optional group",
                             "preselection", "customisation group", "exclusive set", "expanded selection",
                             "bread add", "bread omit", "bread substitute", "per-option maximum",
                             "unconfirmed option price", "unavailable option", "option allergens"})
        EXPECT_TRUE(seen.contains(QString::fromUtf8(what))) << what;
}
