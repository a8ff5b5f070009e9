#include "design/components/cart_toolbar_button.h"

#include "design/environment/store_reader.h"
#include "design/theme/theme_fonts.h"
#include "design/theme/theme_readers.h"
#include "store/app_store.h"
#include "ui/controls.h"
#include "ui/views.h"

namespace {

ui::Font countFont() { return ui::Font::footnote().monospacedDigit().bold(); }

ui::View bagWord() { return ui::Text(QStringLiteral("BAG")).font(labelFont(11)).tracking(0.8); }

}  // namespace

void CartToolbarButton::openBag(AppStore& store) { store.presentBag(); }

QString CartToolbarButton::compactCount(std::int64_t count) {
    return QString::asprintf("%02lld", static_cast<long long>(count));
}

QString CartToolbarButton::largeCount(std::int64_t count) {
    return QString::number(count) + (count == 1 ? QStringLiteral(" ITEM") : QStringLiteral(" ITEMS"));
}

QString CartToolbarButton::accessibilityText(std::int64_t count) {
    return count == 1 ? QStringLiteral("Bag, 1 item") : QStringLiteral("Bag, %1 items").arg(QString::number(count));
}

ui::View CartToolbarButton::body() const {
    return StoreReader([button = *this](AppStore& store, const ui::EnvironmentValues& env) {
        return button.body(store, env.dynamicTypeSize);
    });
}

ui::View CartToolbarButton::body(AppStore& store, ui::DynamicTypeSize dynamicTypeSize) const {
    const std::int64_t count = store.cartItemCount();
    ui::View labelContent;
    if (ui::isAccessibilitySize(dynamicTypeSize)) {
        labelContent =
            ui::HStack(ui::VAlign::center, 8,
                       {
                           ui::SystemImage(QStringLiteral("bag.fill")).font(ui::Font::title2().bold()),
                           ui::VStack(ui::HAlign::leading, 1,
                                      {bagWord(), ui::Text(largeCount(count))
                                                      .font(countFont())
                                                      .foreground(backgroundColor())
                                                      .lineLimit(1)
                                                      .fixedSize(true, false)}),
                       })
                .dynamicTypeSize(ui::DynamicTypeSize::xxxLarge);
    } else {
        labelContent = ui::HStack(ui::VAlign::center, 6,
                                  {
                                      ui::SystemImage(QStringLiteral("bag.fill")).font(ui::Font::footnote().bold()),
                                      bagWord(),
                                      ui::Text(compactCount(count)).font(countFont()).foreground(backgroundColor()),
                                  });
    }
    ui::FrameLimits minimum;
    minimum.minHeight = 44;
    ui::View buttonLabel = labelContent.padding(ui::Edges::horizontal, 11)
                               .frame(minimum)
                               .background(accentColor())
                               .foreground(onAccentColor());
    return ui::Button(buttonLabel, [&store] { openBag(store); }).accessibilityLabel(accessibilityText(count));
}
