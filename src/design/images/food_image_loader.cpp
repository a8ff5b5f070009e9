/*
 * Finds pictures by name, either among the bundled resources, decoded directly on the calling
 * thread, or on the web through a disk cache. A remote load works out the cache path, tries that
 * file on a worker thread, and on a miss sends a request, checks the answer and gives the body to
 * a second worker job that decodes and stores it. remoteImageURL decides which route a name takes:
 * localImage refuses the names it accepts, and loadImage refuses the others.
 */
#include "design/images/food_image_loader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <chrono>
#include <functional>

#include "design/images/background_work.h"
#include "design/images/deli_logo_image.h"
#include "design/images/image_decoding.h"
#include "platform/net/transport.h"

namespace {

std::optional<QImage> decodeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return decodeImage(file.readAll());
}

// A cache file that cannot be read, is too large or does not decode counts as absent.
std::optional<QImage> readCacheFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const qint64 size = file.size();
    if (size <= 0 || size > maxImageFileBytes) return std::nullopt;
    if (uchar* mapped = file.map(0, size)) {
        // The bytes stay mapped only while they are decoded; the image owns its pixels.
        std::optional<QImage> image = decodeImage(QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size));
        if (image) image->detach();
        file.unmap(mapped);
        return image;
    }
    // Reached when the file cannot be mapped. A count that differs from the size measured above
    // means an incomplete read, which is treated as no file.
    const QByteArray bytes = file.readAll();
    if (bytes.size() != size) return std::nullopt;
    return decodeImage(bytes);
}

// Decodes an accepted body and, when it decodes, keeps it as the cache file; a failed write still shows the image.
std::optional<QImage> decodeAndStore(const QByteArray& body, const QString& path) {
    // Decoding comes before writing, so a body that is not a readable picture never reaches the
    // cache.
    std::optional<QImage> image = decodeImage(body);
    if (!image) return std::nullopt;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a reader never meets a half-written picture
    // and an older file survives a failed write.
    if (file.open(QIODevice::WriteOnly) && file.write(body) == body.size()) file.commit();
    else file.cancelWriting();
    return image;
}

QByteArray mimeType(const QByteArray& contentType) {
    // Parameters are cut off and the case is folded: "Image/PNG; q=1" becomes "image/png", which
    // lets loadImage test for a plain lower-case prefix.
    const qsizetype semicolon = contentType.indexOf(';');
    return (semicolon < 0 ? contentType : contentType.left(semicolon)).trimmed().toLower();
}

}  // namespace

FoodImageLoader::FoodImageLoader(net::Transport& transport, bundle::Bundle bundle,
                                 std::optional<QString> cachesDirectory)
    : transport_(&transport), bundle_(std::move(bundle)), cachesDirectory_(std::move(cachesDirectory)) {
    // An empty folder text is turned into no folder; kept as it is, it would make cache paths
    // start at the file system's root.
    if (cachesDirectory_ && cachesDirectory_->isEmpty()) cachesDirectory_.reset();
}

FoodImageLoader::~FoodImageLoader() = default;

std::optional<QUrl> FoodImageLoader::remoteImageURL(const QString& name) {
    if (name.isEmpty()) return std::nullopt;
    const QUrl url(name);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != u"https" && scheme != u"http") return std::nullopt;
    if (!url.userName().isEmpty() || !url.password().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    return url;
}

std::optional<QImage> FoodImageLoader::assetImage(const QString& name) const {
    if (name.isEmpty()) return std::nullopt;
    // PNG goes before JPG, and a file that is found but does not decode lets the search go on to
    // the next type.
    for (const QString& type : {QStringLiteral("png"), QStringLiteral("jpg")}) {
        if (auto path = bundle_.pathForResourceInFolder(name, type, assetFolder))
            if (auto image = decodeFile(*path)) return image;
    }
    // Reached only when no resource of that name decoded, so a bundled logo wins over the drawn
    // one.
    if (name == logoAssetName) return builtInLogoImage();
    return std::nullopt;
}

const QImage& FoodImageLoader::logoImage() const {
    // Filled at first use from a const method and without a lock, so calls have to stay on one
    // thread.
    if (!logo_) logo_ = assetImage(logoAssetName).value_or(builtInLogoImage());
    return *logo_;
}

std::optional<QImage> FoodImageLoader::localImage(const QString& name) const {
    if (name.isEmpty() || remoteImageURL(name)) return std::nullopt;
    if (auto asset = assetImage(name)) return asset;
    const QFileInfo info(name);
    const QString extension = info.suffix().isEmpty() ? QStringLiteral("jpg") : info.suffix();
    // The extra 1 removes the dot: "rye.png" has 7 characters, less 3 and 1 leaves "rye". Only the
    // last suffix goes, so "rye.large.png" gives "rye.large".
    const QString base = info.suffix().isEmpty() ? name : name.left(name.size() - info.suffix().size() - 1);
    if (auto path = bundle_.pathForResourceInFolder(base, extension, photoFolder)) return decodeFile(*path);
    return std::nullopt;
}

std::optional<QString> FoodImageLoader::cachedFilePath(const QString& urlText) const {
    if (!cachesDirectory_) return std::nullopt;
    // The 32-byte digest becomes a 64-character name, so no character of the URL text ends up in
    // the path and its length stays constant.
    const QByteArray digest = QCryptographicHash::hash(urlText.toUtf8(), QCryptographicHash::Sha256);
    return *cachesDirectory_ + QLatin1Char('/') + cacheFolderName + QLatin1Char('/') + hexDigest(digest);
}

rt::Task<std::optional<QImage>> FoodImageLoader::loadImage(QString urlText) {
    // Everything this needs is taken now: the loader is not touched after the first suspension. (Plain statements
    // around each co_await: GCC 12 mishandles temporaries inside co_await expressions.)
    std::optional<QString> path = cachedFilePath(urlText);
    std::optional<QUrl> url = remoteImageURL(urlText);
    net::Transport* transport = transport_;
    if (!path || !url) co_return std::nullopt;
    const QString file = *path;

    std::function<std::optional<QImage>()> readCache = [file] { return readCacheFile(file); };
    std::optional<QImage> cached = co_await runInBackground<std::optional<QImage>>(std::move(readCache));
    if (cached) co_return cached;

    net::HTTPRequest request;
    request.method = "GET";
    request.url = *url;
    request.headers = {{"Accept", "image/avif,image/webp,image/png,image/jpeg"}};
    request.timeout = std::chrono::seconds(requestTimeoutSeconds);
    net::TransportResult answer = co_await transport->send(std::move(request));
    if (!answer || answer->status != 200) co_return std::nullopt;
    const QByteArray type = mimeType(answer->header("Content-Type"));
    if (type.isEmpty() || !type.startsWith("image/")) co_return std::nullopt;
    const QByteArray body = answer->body;
    // The same upper limit as in readCacheFile, so a body stored here is not turned away for its
    // size when it is read back.
    if (body.isEmpty() || body.size() > maxImageFileBytes) co_return std::nullopt;
    // The job holds its own copies of the body and the path, because it runs on even if the
    // awaiting task is cancelled and this coroutine goes away.
    std::function<std::optional<QImage>()> decode = [body, file] { return decodeAndStore(body, file); };
    std::optional<QImage> image = co_await runInBackground<std::optional<QImage>>(std::move(decode));
    co_return image;
}

QString hexDigest(const QByteArray& digest) { return QString::fromLatin1(digest.toHex()); }
