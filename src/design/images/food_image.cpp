#include "design/images/food_image.h"

#include <QImage>
#include <memory>
#include <optional>

#include "design/images/deli_logo_image.h"
#include "design/images/food_image_loader.h"
#include "design/theme/theme_readers.h"
#include "ui/component.h"
#include "ui/views.h"

namespace {

// Decoded pictures are compared by nothing but their arrival: a new download is always news.
struct DownloadedImage {
    std::optional<QImage> image;
};

// The stateful part: one instance per name on screen (a new name makes a new instance, so the previous download
// never shows under another name).
class FoodImageContent final : public ui::Component, public std::enable_shared_from_this<FoodImageContent> {
public:
    FoodImageContent(QString name, ui::ContentMode contentMode) : name_(std::move(name)), contentMode_(contentMode) {}

    observation::Published<DownloadedImage> downloadedImage{this};

    ui::View body() override {
        return displayedImage()
            .background(backgroundColor())
            .accessibilityHidden(true)
            .task(name_, [weak = weak_from_this()] { return refreshDownloadedImage(weak); });
    }

private:
    // The loader handed down the tree. Without one (a view shown on its own) only the placeholder shows.
    FoodImageLoader* loader() const { return environment().object<FoodImageLoader>(); }

    // Looked up once per instance: the name and the app's resources do not change while it lives.
    const std::optional<QImage>& localImage() {
        if (!localLookedUp_) {
            if (const FoodImageLoader* l = loader()) local_ = l->localImage(name_);
            localLookedUp_ = true;
        }
        return local_;
    }

    ui::View displayedImage() {
        const std::optional<QImage>& downloaded = downloadedImage->image;
        const std::optional<QImage>& local = downloaded ? downloaded : localImage();
        if (!local) return FoodImage::placeholder(loader());
        return ui::Image(*local).resizable().aspectRatio(std::nullopt, contentMode_);
    }

    static rt::Task<void> refreshDownloadedImage(std::weak_ptr<FoodImageContent> weak) {
        auto self = weak.lock();
        if (!self) co_return;
        // Cleared only when it holds something: a rebuild for nothing would cost every row that appears.
        if (self->downloadedImage->image) self->downloadedImage.set({});
        const std::optional<QUrl> url = FoodImageLoader::remoteImageURL(self->name_);
        FoodImageLoader* loader = self->loader();
        if (!url || !loader) co_return;
        // The loader is handed down by whoever owns the views that use it, and outlives them.
        const QString name = self->name_;
        self.reset();  // a view that goes away while the picture loads is not kept alive by it
        std::optional<QImage> image = co_await loader->loadImage(name);
        if (auto again = weak.lock()) again->downloadedImage.set({std::move(image)});
    }

    QString name_;
    ui::ContentMode contentMode_;
    bool localLookedUp_ = false;
    std::optional<QImage> local_;
};

}  // namespace

FoodImage::FoodImage(QString name, ui::ContentMode contentMode) : name(std::move(name)), contentMode(contentMode) {}

ui::View FoodImage::body() const {
    const QString key = name + (contentMode == ui::ContentMode::fill ? QStringLiteral("\x1f" "fill") : QStringLiteral("\x1f" "fit"));
    return ui::KeyedScreen<FoodImageContent>(key, name, contentMode);
}

ui::View FoodImage::placeholder(const FoodImageLoader* loader) {
    return ui::ZStack({
        ui::ColorView(deliMuted().opacity(0.42)),
        ui::Image(loader ? loader->logoImage() : builtInLogoImage()).resizable().scaledToFit().padding(16).opacity(0.62),
    });
}
