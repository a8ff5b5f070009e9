#include "design/components/menu_item_row.h"

#include <QStringList>

#include "design/environment/store_reader.h"
#include "design/images/food_image.h"
#include "design/theme/style_terms.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "platform/text/casing.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/presentation.h"
#include "ui/views.h"

ui::View MenuItemRow::body() const {
    return StoreReader([row = *this](AppStore& store, const ui::EnvironmentValues& env) {
        return row.body(store, env.dynamicTypeSize);
    });
}

ui::View MenuItemRow::body(AppStore& store, ui::DynamicTypeSize dynamicTypeSize) const {
    return ruledAlong(rowContent(store, dynamicTypeSize), ui::Edge::top, borderColor().opacity(0.58),
                      thinStrokeWidth());
}

bool MenuItemRow::isFavorite(const AppStore& store) const { return store.favoriteIDs->contains(item.id); }

void MenuItemRow::favoriteTapped(AppStore& store) const { store.toggleFavorite(item.id); }

ui::View MenuItemRow::rowContent(AppStore& store, ui::DynamicTypeSize dynamicTypeSize) const {
    const bool favorite = isFavorite(store);
    const QString heartText = favorite ? QStringLiteral("Remove %1 from favorites").arg(item.name)
                                       : QStringLiteral("Add %1 to favorites").arg(item.name);
    ui::View link = ui::NavigationLink(rowLabel(dynamicTypeSize), item)
                        .buttonStyle(ui::plainButtonStyle())
                        .disabled(item.isSoldOut)
                        .accessibilityLabel(spokenRow())
                        .accessibilityHint(item.description);
    ui::View heart = ui::Button(heartLabel(favorite), [row = *this, &store] { row.favoriteTapped(store); })
                         .buttonStyle(ui::plainButtonStyle())
                         .padding(ui::Edges::top, 6)
                         .accessibilityLabel(heartText);
    return ui::ZStack(ui::Alignment::topTrailing(), {link, heart});
}

QString MenuItemRow::spokenRow() const {
    // The name first, then what decides a choice; the badge and category that open the drawn row, and the arrow
    // that closes it, come after or not at all. The description is the row's hint.
    QStringList parts{item.name, item.priceResolved ? item.priceDisplay : QStringLiteral("Price to confirm")};
    if (item.isVegetarian) parts << QStringLiteral("vegetarian");
    if (item.isPopular) parts << QStringLiteral("popular");
    if (item.isSoldOut) parts << QStringLiteral("sold out");
    if (!item.category.isEmpty()) parts << item.category;
    return parts.join(QStringLiteral(", "));
}

ui::View MenuItemRow::heartLabel(bool favorite) const {
    return outlined(ui::SystemImage(favorite ? QStringLiteral("heart.fill") : QStringLiteral("heart"))
                        .font(ui::Font::system(bodyTextStyle()).bold())
                        .foreground(accentColor())
                        .frame(44, 44)
                        .background(backgroundColor()),
                    borderColor().opacity(0.58), thinStrokeWidth());
}

ui::View MenuItemRow::rowLabel(ui::DynamicTypeSize dynamicTypeSize) const {
    return rowLayout(dynamicTypeSize).padding(ui::Edges::vertical, 12).contentShape();
}

ui::View MenuItemRow::rowLayout(ui::DynamicTypeSize dynamicTypeSize) const {
    if (ui::isAccessibilitySize(dynamicTypeSize)) {
        return ui::VStack(ui::HAlign::leading, 7,
                          {ui::VStack(ui::HAlign::leading, 5, {textColumn(std::nullopt, std::nullopt, true)})});
    }
    return ui::HStack(ui::VAlign::top, 12, {regularContent()});
}

ui::View MenuItemRow::regularContent() const {
    ui::FrameLimits tall;
    tall.minHeight = 106;
    return ui::Group({
        ui::View(FoodImage(item.imageName, ui::ContentMode::fill))
            .frame(92, 106)
            .clipped()
            .overlay(popularBadge(), ui::Alignment::bottomLeading()),
        ui::VStack(ui::HAlign::leading, 5, {textColumn(2, 3, false)}).frame(tall),
    });
}

ui::View MenuItemRow::popularBadge() const {
    if (!item.isPopular) return ui::Empty();
    return ui::Text(QStringLiteral("POPULAR"))
        .font(labelFont(9))
        .padding(ui::Edges::horizontal, 6)
        .frame(std::nullopt, 22)
        .background(backgroundColor())
        .foreground(foregroundColor());
}

ui::View MenuItemRow::textColumn(std::optional<int> nameLines, std::optional<int> descriptionLines,
                                 bool stackedPrice) const {
    return ui::Group({
        ui::Text(text::uppercased(item.category))
            .font(codeFont())
            .foreground(mutedForegroundColor())
            .padding(ui::Edges::trailing, 54),
        ui::Text(text::uppercased(item.name))
            .font(displayFont(18))
            .foreground(foregroundColor())
            .multilineTextAlignment(ui::TextAlignment::leading)
            .lineLimit(nameLines)
            .fixedSize(false, true)
            .padding(ui::Edges::trailing, 54),
        ui::Text(item.description)
            .font(runningTextFont())
            .foreground(mutedForegroundColor())
            .multilineTextAlignment(ui::TextAlignment::leading)
            .lineLimit(descriptionLines)
            .fixedSize(false, true),
        ui::Spacer(0),
        stackedPrice ? stackedPriceRow() : inlinePriceRow(),
    });
}

ui::View MenuItemRow::inlinePriceRow() const {
    // The price is served before the spacer: "Price to confirm" must not be cut to make room for empty space.
    return ui::HStack(ui::VAlign::center, 8,
                      {ui::HStack(ui::VAlign::center, 8, priceText()).layoutPriority(1), ui::Spacer(), actionLabel()});
}

ui::View MenuItemRow::stackedPriceRow() const {
    return ui::VStack(ui::HAlign::leading, 5, {ui::HStack(ui::VAlign::center, 8, priceText()), actionLabel()});
}

std::vector<ui::View> MenuItemRow::priceText() const {
    return {
        ui::Text(item.priceResolved ? item.priceDisplay : QStringLiteral("Price to confirm"))
            .font(ui::Font::subheadline().monospacedDigit().bold()),
        item.isVegetarian ? ui::Text(QStringLiteral("VEG")).font(labelFont(9)).foreground(deliGreen()) : ui::Empty(),
    };
}

ui::View MenuItemRow::actionLabel() const {
    // One short word, never broken up by a long price text beside it.
    if (item.isSoldOut)
        return ui::Text(QStringLiteral("SOLD OUT")).font(labelFont(9)).foreground(mutedForegroundColor()).fixedSize(true, false);
    return ui::Text(QStringLiteral("VIEW \u2192")).font(labelFont(9)).foreground(accentColor()).fixedSize(true, false);
}
