#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include "platform/bundle/bundle.h"
#include "platform/observation/observable.h"
#include "platform/runtime/task.h"

namespace net {
class Transport;
}

// Where food pictures come from: the app's own images (the asset images and the catalogue photos among the
// resources) and published images on the web, which are downloaded once into a disk cache and read from there
// afterwards. One loader serves every picture view: the app hands it down the tree as an environment object.
//
// The disk cache is the folder "PublishedSiteImages" under the caches folder: one file per image URL, named by the
// lower-case hexadecimal SHA-256 of the URL text exactly as published, holding the response body as received. No
// index, no expiry: a file stays until a newer download of the same URL replaces it.
class FoodImageLoader final : public observation::ObservableObject {
public:
    static constexpr int requestTimeoutSeconds = 12;
    static inline const QString cacheFolderName = QStringLiteral("PublishedSiteImages");
    static inline const QString photoFolder = QStringLiteral("CataloguePhotos");
    // The app's own named images (a compiled-in logo stands in when the resources have none of that name).
    static inline const QString assetFolder = QStringLiteral("Assets");
    static inline const QString logoAssetName = QStringLiteral("QuenderhofsLogo");

    // `cachesDirectory` empty: no disk cache, and then nothing is downloaded either. The transport must outlive
    // the loader, and both the loads they start (the app keeps them for the process). The transport should stop a
    // body past maxImageFileBytes while receiving (the platform's picture transport has that cap); a larger body
    // that still arrives is refused here all the same.
    FoodImageLoader(net::Transport& transport, bundle::Bundle bundle, std::optional<QString> cachesDirectory);
    ~FoodImageLoader() override;

    // The name as a downloadable URL: it parses, its scheme is http or https in any case, and it has no user,
    // password, query or fragment. A host is not required.
    static std::optional<QUrl> remoteImageURL(const QString& name);

    // For a name that is not a usable remote URL: the asset image of exactly that name, else the catalogue photo
    // with the name's base name and extension ("jpg" when it has none), decoded; else nothing.
    std::optional<QImage> localImage(const QString& name) const;
    // The asset image of that name (the logo included).
    std::optional<QImage> assetImage(const QString& name) const;
    // The logo asset, looked up once.
    const QImage& logoImage() const;

    // The cache file for a URL text; nothing without a caches folder.
    std::optional<QString> cachedFilePath(const QString& urlText) const;

    // The picture for a URL text: the cache file when it reads, is at most maxImageFileBytes and decodes (no
    // request, however old); else a GET with "Accept: image/avif,image/webp,image/png,image/jpeg" and a 12-second
    // time-out whose answer counts only with status 200, an "image/" content type, a body of 1 to maxImageFileBytes
    // bytes that decodes; that body is then written to the cache file atomically. Every failure gives nothing and
    // writes nothing. Reading, decoding and writing run off the main thread; the result comes back on it.
    // Cancelling the awaiting task stops the request (rt::Cancelled).
    rt::Task<std::optional<QImage>> loadImage(QString urlText);

    const bundle::Bundle& bundle() const { return bundle_; }

private:
    net::Transport* transport_;
    bundle::Bundle bundle_;
    std::optional<QString> cachesDirectory_;
    mutable std::optional<QImage> logo_;
};

// Each digest byte as two lower-case hexadecimal digits, joined without separator.
QString hexDigest(const QByteArray& digest);
