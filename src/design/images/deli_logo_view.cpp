/*
 * Chooses the logo's source: a published URL goes to FoodImage, otherwise an environment reader
 * asks the loader for its logo and falls back to the drawn badge when no loader was handed down.
 */
#include "design/images/deli_logo_view.h"

#include "design/environment/environment_reader.h"
#include "design/images/deli_logo_image.h"
#include "design/images/food_image.h"
#include "design/images/food_image_loader.h"
#include "design/theme/theme_readers.h"
#include "ui/views.h"

ui::View DeliLogoView::body() const {
    ui::View logo;
    if (remoteURL) {
        // The encoded text becomes the picture's name, which is both the address to load and the
        // text the cache file is named from.
        logo = FoodImage(remoteURL->toString(QUrl::FullyEncoded), ui::ContentMode::fit);
    } else {
        logo = EnvironmentReader([](const ui::EnvironmentValues& env) {
            const FoodImageLoader* loader = env.object<FoodImageLoader>();
            return ui::Image(loader ? loader->logoImage() : builtInLogoImage())
                .resizable()
                .scaledToFit()
                .background(backgroundColor());
        });
    }
    // FoodImage hides its picture from accessibility, so the label has to be given out here for
    // both sources.
    return logo.accessibilityCombine().accessibilityLabel(QStringLiteral("Quenderhof's Deli logo"));
}
