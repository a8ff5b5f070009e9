/*
 * Builds the data the service starts with: a menu array and a site-content object, each parsed
 * from a literal in the source. The service's State takes them as the first values of menuItems
 * and siteContent, and its setters can replace them later. The only computed part is the sentence
 * about hours, which is taken from the hours passed in at the time of the call.
 */
#include "loopback_service/loopback_service.h"

namespace loopback {

// A short menu in the service's own form: enough items, option groups and prices for quotes to mean something.
nlohmann::json defaultMenuItems() {
    // json::parse throws on malformed text, so a slip in this literal shows when the menu is first
    // built. Quotes count in whole cents from base_price_cents and price_delta_cents: a large
    // Italian Beef is 1195 + 350 = 1545. price_label is display text that the quote does not read,
    // so it has to be kept in step with the base price by hand.
    return nlohmann::json::parse(R"([
  {"id": "italian-beef", "name": "Italian Beef", "category": "Sandwiches",
   "description": "Thin-sliced roast beef in seasoned gravy on a French roll.",
   "base_price_cents": 1195, "price_label": "$11.95+", "variable_price": true,
   "popular": true, "vegetarian": false, "gluten_free": false, "sold_out": false,
   "allergens": ["wheat"], "image": "italian-beef.jpg",
   "option_groups": [
     {"id": "beef-size", "name": "Size", "display_type": "single-select", "selection_min": 1, "selection_max": 1,
      "preselected_option_ids": ["beef-regular"],
      "options": [{"id": "beef-regular", "name": "Regular", "price_delta_cents": 0},
                  {"id": "beef-large", "name": "Large", "price_delta_cents": 350}]},
     {"id": "beef-extras", "name": "Extras", "display_type": "quantity-select", "selection_min": 0, "selection_max": 4,
      "options": [{"id": "beef-extra-meat", "name": "Extra beef", "price_delta_cents": 400, "selection_max": 2},
                  {"id": "beef-provolone", "name": "Provolone", "price_delta_cents": 100, "allergens": ["milk"]}]}]},
  {"id": "meatball-sub", "name": "Meatball Sub", "category": "Sandwiches",
   "description": "Beef and pork meatballs, red sauce and mozzarella.",
   "base_price_cents": 1095, "price_label": "$10.95", "popular": false, "vegetarian": false, "sold_out": false,
   "allergens": ["wheat", "milk", "egg"], "image": "meatball-sub.jpg"},
  {"id": "eggplant-pepper", "name": "Eggplant & Pepper", "category": "Sandwiches",
   "description": "Breaded eggplant, roasted peppers and provolone.",
   "base_price_cents": 1050, "price_label": "$10.50", "popular": false, "vegetarian": true, "sold_out": false,
   "allergens": ["wheat", "milk"]},
  {"id": "tomato-basil-soup", "name": "Tomato Basil Soup", "category": "Soups",
   "description": "Slow-simmered tomatoes with fresh basil.",
   "base_price_cents": 550, "price_label": "$5.50", "popular": false, "vegetarian": true, "gluten_free": true,
   "sold_out": false},
  {"id": "cannoli", "name": "Cannoli", "category": "Sweets",
   "description": "Crisp shell, sweet ricotta, chocolate chips.",
   "base_price_cents": 395, "price_label": "$3.95", "popular": true, "vegetarian": true, "sold_out": false,
   "allergens": ["wheat", "milk"]}
])");
}

// The deli as the app knows it: one address (the one checkout and the story name), its phone, and the hours the
// service keeps.
nlohmann::json defaultSiteContent(const OpeningHours& hours) {
    nlohmann::json content = nlohmann::json::parse(R"({
  "revision": "site-1",
  "updated_at": "2026-01-05T15:00:00Z",
  "content": {
    "site": {"name": "Quenderhof's Deli", "phone": "(512) 555-0148", "address": "418 S Main Street",
             "city": "Larkmeade, Texas 00000"},
    "theme": {"background": "#F6F1E7", "foreground": "#1E1B16", "accent": "#B3261E", "on_accent": "#FFFFFF",
              "border": "#1E1B16", "border_width": 2, "font_scale": 1, "spacing": 16, "corner_radius": 0},
    "navigation": [{"id": "menu", "label": "Menu", "visible": true},
                   {"id": "saved", "label": "Saved", "visible": true},
                   {"id": "orders", "label": "Orders", "visible": true},
                   {"id": "visit", "label": "Visit", "visible": true}],
    "pages": [{"id": "app-visit", "title": "Visit",
               "sections": [{"id": "hours", "title": "Hours", "visible": true, "fields": []}]}]
  }
})");
    // The indexes rely on the Visit page and its hours section standing first in the literal
    // above; putting another page or section before them would send this text there. The list of
    // three pairs becomes one JSON object, so the empty fields array gains a single entry. The
    // hours are written in as text, so the result does not follow a later change of the hours.
    content["content"]["pages"][0]["sections"][0]["fields"].push_back(
        {{"id", "body"}, {"label", "Hours"}, {"value", hours.text() + " Pickup times are offered inside these hours."}});
    return content;
}

}  // namespace loopback
