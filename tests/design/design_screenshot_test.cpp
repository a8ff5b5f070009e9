/*
 * Paints a bag button, a pickup strip and two menu rows in a real window, once with the default
 * theme and once with a published one, and expects two different pictures. The fixture writes a
 * generated photo into a temporary resources folder and arranges the store's state. Each shot then
 * opens its own window over that same store, loader and theme source, so the theme settings saved
 * between the shots are what differs.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>

#include "design/components/cart_toolbar_button.h"
#include "design/components/menu_item_row.h"
#include "design/components/pickup_strip.h"
#include "design_store_harness.h"
#include "platform/runtime/qt_executor.h"
#include "support/screen_harness/screen_window.h"
#include "support/store_arranger.h"

using testsupport::arrange;

namespace {

using namespace ui;

// A stand-in photo: warm bread tones with a darker filling band.
QImage samplePhoto() {
    QImage photo(300, 340, QImage::Format_RGB32);
    QPainter p(&photo);
    QLinearGradient bread(0, 0, 0, 340);
    bread.setColorAt(0, QColor(0xE8, 0xB8, 0x6A));
    bread.setColorAt(1, QColor(0xA8, 0x6A, 0x2C));
    p.fillRect(photo.rect(), bread);
    p.fillRect(QRect(0, 140, 300, 70), QColor(0x7A, 0x2E, 0x1C));
    // Painted last, this band covers y 128 to 141 and so overlaps the top two rows of the filling,
    // which starts at 140.
    p.fillRect(QRect(0, 128, 300, 14), QColor(0x5C, 0x8A, 0x3A));
    return photo;
}

MenuItem beef() {
    MenuItem item;
    item.id = QStringLiteral("italian-beef");
    item.name = QStringLiteral("Italian Beef");
    item.category = QStringLiteral("Sandwiches");
    item.priceDisplay = QStringLiteral("$11.95");
    item.description = QStringLiteral(
        "Thin-sliced roast beef slow-cooked in our own seasoned gravy, piled on a French roll. The one our grandfather "
        "brought down from Taylor Street.");
    // Matches the base name of the JPEG that SetUp saves under CataloguePhotos.
    item.imageName = QStringLiteral("italian-beef");
    item.isPopular = true;
    item.isVegetarian = false;
    return item;
}

// The contrasting row: a long name, no image name, an unresolved price and sold out.
MenuItem gardenMelt() {
    MenuItem item;
    item.id = QStringLiteral("garden-melt");
    item.name = QStringLiteral("Garden Melt with Roasted Peppers and Smoked Provolone");
    item.category = QStringLiteral("Vegetarian");
    item.priceResolved = false;
    item.priceDisplay = QStringLiteral("$10.50");
    item.description = QStringLiteral("Grilled peppers, onions and provolone on rye.");
    item.isVegetarian = true;
    item.isSoldOut = true;
    return item;
}

// The platform parts are a base class, so they are built before the store and loader below and
// destroyed after them.
class DesignScreenshot : public ::testing::Test, protected designtest::StorePlatform<rt::QtExecutor> {
protected:
    void SetUp() override {
        // QImage::save does not create folders, so this one must exist first.
        QDir(resources.path()).mkpath("CataloguePhotos");
        ASSERT_TRUE(samplePhoto().save(resources.path() + "/CataloguePhotos/italian-beef.jpg", "JPG"));
        store = std::make_shared<AppStore>(platform());
        // The loader gets a bundle rooted in the temporary folder, because the inherited one is
        // made without a resources path. With no caches folder given, nothing is kept on disk.
        loader = std::make_shared<FoodImageLoader>(transport, bundle::Bundle::withInfo({}, resources.path()),
                                                   std::nullopt);
        arrange(store->apiStatus, designtest::openStatus(15));
        // Quantities 2 and 1 put three items in the bag, on two separate lines.
        arrange(store->cart, QList<CartLine>{designtest::bagLine(2), designtest::bagLine(1)});
        // This is the id of the second row's item, so one row is a favourite and the other is not.
        arrange(store->favoriteIDs, QSet<QString>{QStringLiteral("garden-melt")});
    }

    // The views as a menu screen stacks them: the bag button in a bar, the strip, two rows.
    QImage shoot(const QString& name) {
        testsupport::ScreenWindow window(testsupport::WindowSize{"design", 390, 560, 2});
        // The shared objects go into the environment before show(), which builds the views that
        // look them up.
        window.environment().setObject(store);
        window.environment().setObject(loader);
        window.environment().setObject(theme.source);
        window.show([] {
            return VStack(HAlign::leading, 0,
                          {
                              HStack({Spacer(), CartToolbarButton()}).padding(EdgeInsets{8, 16, 8, 16}),
                              PickupStrip(),
                              // The menu's list scrolls, so its rows take their own height.
                              ScrollView(VStack(HAlign::leading, 0, {MenuItemRow(beef()), MenuItemRow(gardenMelt())})
                                             .padding(EdgeInsets{12, 16, 0, 16})),
                          })
                .background(Color::white());
        });
        return window.shoot(name).image;
    }

    QTemporaryDir resources;
    std::shared_ptr<AppStore> store;
    std::shared_ptr<FoodImageLoader> loader;
};


TEST_F(DesignScreenshot, RowStripAndBagButtonWithTheDefaultAndAPublishedTheme) {
    // This shot has to come first: once persisted, the published values stay in the theme store
    // for the rest of the test.
    const QImage plain = shoot(QStringLiteral("design-default-theme.png"));
    ASSERT_FALSE(plain.isNull());

    SiteThemeSettings published;
    published.background = QStringLiteral("#DCEBFA");
    published.foreground = QStringLiteral("#102030");
    published.accent = QStringLiteral("#0B5FA5");
    published.border = QStringLiteral("#0B5FA5");
    published.borderWidth = 2;
    published.fontScale = 1.2;
    published.cornerRadius = 8;
    // Writes to the defaults that theme.source was built on, so the next window is painted with
    // these values without a new source.
    published.persist(theme.store);
    const QImage themed = shoot(QStringLiteral("design-published-theme.png"));
    ASSERT_FALSE(themed.isNull());
    EXPECT_NE(plain, themed);
}

}  // namespace
