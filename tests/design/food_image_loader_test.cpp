#include <gtest/gtest.h>
#include <httplib.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <atomic>

#include "design/images/food_image_loader.h"
#include "design_test_support.h"
#include "design/images/image_decoding.h"
#include "platform/net/curl_transport.h"
#include "platform/runtime/run_sync.h"
#include "support/fake_transport.h"
#include "support/https_server.h"
#include "support/test_data.h"

namespace {

using namespace std::chrono_literals;

using designtest::pngBytes;

// A small valid PNG padded after its end to exactly `total` bytes (decoders stop at the end chunk).
QByteArray paddedPng(qint64 total) {
    QByteArray bytes = pngBytes({8, 8}, Qt::darkGreen);
    bytes.append(QByteArray(total - bytes.size(), '\0'));
    return bytes;
}

quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::string str(const QByteArray& b) { return b.toStdString(); }

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class FoodImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& routes = server.routes();
        const auto image = [](QByteArray body, std::string type, int status = 200) {
            return [body = str(body), type, status](const httplib::Request&, httplib::Response& res) {
                res.status = status;
                if (type.empty()) res.body = body;
                else res.set_content(body, type);
            };
        };
        routes.Get("/photo.png", image(photo, "image/png"));
        routes.Get("/Shouting.png", image(photo, "IMAGE/PNG; q=1"));
        routes.Get("/html", image(photo, "text/html"));
        routes.Get("/no-type", image(photo, ""));
        routes.Get("/empty", image({}, "image/png"));
        routes.Get("/garbage", image("not a picture at all", "image/png"));
        routes.Get("/status-203", image(photo, "image/png", 203));
        routes.Get("/status-304", image({}, "image/png", 304));
        routes.Get("/status-404", image(photo, "image/png", 404));
        routes.Get("/exact", image(paddedPng(maxImageFileBytes), "image/png"));
        routes.Get("/over", image(paddedPng(maxImageFileBytes + 1), "image/png"));
        // A body far beyond the limit, sent a megabyte at a time: the download must stop on the way.
        routes.Get("/endless", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/png", [this](std::size_t offset, httplib::DataSink& sink) {
                if (offset >= endlessTotal) {
                    sink.done();
                    return true;
                }
                const std::string chunk(1 << 20, 'x');
                if (!sink.write(chunk.data(), chunk.size())) return false;
                endlessSent += chunk.size();
                return !server.isStopping();
            });
        });
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(caches.isValid());
    }

    QString url(const char* path) const { return server.baseURL().toString() + QString::fromLatin1(path); }
    std::optional<QImage> load(const QString& urlText) { return rt::runInEventLoop(loader.loadImage(urlText), 20s); }
    QString cacheFile(const QString& urlText) const {
        return caches.path() + "/PublishedSiteImages/" +
               QString::fromLatin1(QCryptographicHash::hash(urlText.toUtf8(), QCryptographicHash::Sha256).toHex());
    }
    qsizetype requestCount() const { return server.receivedRequests().size(); }

    const QByteArray photo = pngBytes({40, 30}, Qt::red);
    static constexpr std::size_t endlessTotal = 100u << 20;
    std::atomic<std::size_t> endlessSent{0};
    testsupport::HttpsServer server;
    QTemporaryDir caches;
    net::CurlTransport transport{{QSslCertificate::fromPath(testsupport::pkiFile("ca.pem")), true}, maxImageFileBytes};
    FoodImageLoader loader{transport, bundle::Bundle::withInfo({}), caches.path()};
};

TEST_F(FoodImageLoaderTest, AMissDownloadsAndCachesAndTheNextLoadReadsTheFileWithoutARequest) {
    const QString u = url("/photo.png");
    const auto first = load(u);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), QSize(40, 30));
    ASSERT_EQ(requestCount(), 1);
    const auto request = server.receivedRequests()[0];
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.header("Accept"), "image/avif,image/webp,image/png,image/jpeg");
    // One file named by the 64 lower-case hexadecimal digits of the URL's digest, holding the body as received.
    const QString file = cacheFile(u);
    EXPECT_EQ(QFileInfo(file).fileName().size(), 64);
    EXPECT_EQ(QFileInfo(file).fileName(), QFileInfo(file).fileName().toLower());
    QFile cached(file);
    ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
    EXPECT_EQ(cached.readAll(), photo);
    EXPECT_EQ(QDir(caches.path() + "/PublishedSiteImages").entryList(QDir::Files).size(), 1);

    const auto second = load(u);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(requestCount(), 1);
}

TEST_F(FoodImageLoaderTest, TheCacheNameIsTheDigestOfTheURLTextAsGiven) {
    // A scheme in capitals is still remote, and QUrl would write it in lower case: the name must not follow it.
    const QString given = "HTTPS://127.0.0.1:" + QString::number(server.port()) + "/Shouting.png";
    ASSERT_TRUE(load(given));
    EXPECT_TRUE(QFile::exists(cacheFile(given)));
    EXPECT_FALSE(QFile::exists(cacheFile(QUrl(given).toString())));
    EXPECT_EQ(hexDigest(QByteArray::fromHex("00ff10ab")), "00ff10ab");
}

TEST_F(FoodImageLoaderTest, AnswersThatAreNotAnImageAreDroppedAndNotCached) {
    for (const char* path : {"/html", "/no-type", "/empty", "/garbage", "/status-203", "/status-304", "/status-404"}) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(load(url(path)));
        EXPECT_FALSE(QFile::exists(cacheFile(url(path))));
    }
    EXPECT_FALSE(QDir(caches.path() + "/PublishedSiteImages").exists() &&
                 !QDir(caches.path() + "/PublishedSiteImages").isEmpty());
}

TEST_F(FoodImageLoaderTest, ABodyOfExactlyTheLimitIsKeptAndOneByteMoreIsRefused) {
    ASSERT_TRUE(decodeImage(paddedPng(maxImageFileBytes)));
    const auto exact = load(url("/exact"));
    ASSERT_TRUE(exact);
    EXPECT_EQ(QFileInfo(cacheFile(url("/exact"))).size(), maxImageFileBytes);
    EXPECT_FALSE(load(url("/over")));
    EXPECT_FALSE(QFile::exists(cacheFile(url("/over"))));
}

TEST_F(FoodImageLoaderTest, AnOversizedDownloadStopsWhileItIsReceived) {
    EXPECT_FALSE(load(url("/endless")));
    EXPECT_FALSE(QFile::exists(cacheFile(url("/endless"))));
    // The client went away soon after the limit: far less than the whole body was ever sent.
    EXPECT_LT(endlessSent.load(), std::size_t(40) << 20);
}

TEST_F(FoodImageLoaderTest, AnOversizedOrUndecodableCacheFileIsIgnoredAndReplaced) {
    for (const QByteArray& stale : {paddedPng(maxImageFileBytes + 1), QByteArray("scrambled"), QByteArray()}) {
        const QString u = url("/photo.png");
        writeFile(cacheFile(u), stale);
        const qsizetype before = requestCount();
        ASSERT_TRUE(load(u));
        EXPECT_EQ(requestCount(), before + 1);
        QFile cached(cacheFile(u));
        ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
        EXPECT_EQ(cached.readAll(), photo);
    }
}

TEST_F(FoodImageLoaderTest, AFreshCacheFileIsUsedHoweverOldWithoutAskingTheServer) {
    const QString u = url("/status-404");  // the server would refuse it
    writeFile(cacheFile(u), pngBytes({5, 5}, Qt::blue));
    QFile(cacheFile(u)).setFileTime(QDateTime::fromSecsSinceEpoch(0), QFileDevice::FileModificationTime);
    const auto image = load(u);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), QSize(5, 5));
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(FoodImageLoaderTest, WithoutACachesFolderNothingIsDownloaded) {
    FoodImageLoader uncached{transport, bundle::Bundle::withInfo({}), std::nullopt};
    EXPECT_FALSE(uncached.cachedFilePath(url("/photo.png")));
    EXPECT_FALSE(rt::runInEventLoop(uncached.loadImage(url("/photo.png"))));
    EXPECT_EQ(requestCount(), 0);
}

TEST(FoodImageLoaderNames, WhichNamesAreDownloaded) {
    const std::pair<const char*, bool> cases[] = {
        {"https://deli.example/api/site-assets/reuben.jpg", true},
        {"http://deli.example/reuben.jpg", true},
        {"HTTPS://deli.example/reuben.jpg", true},
        {"https:reuben.jpg", true},  // no host needed
        {"ftp://deli.example/reuben.jpg", false},
        {"https://chef@deli.example/reuben.jpg", false},
        {"https://chef:secret@deli.example/reuben.jpg", false},
        {"https://deli.example/reuben.jpg?size=large", false},
        {"https://deli.example/reuben.jpg#top", false},
        {"reuben.jpg", false},
        {"reuben", false},
        {"", false},
    };
    for (const auto& [name, remote] : cases)
        EXPECT_EQ(FoodImageLoader::remoteImageURL(QString::fromUtf8(name)).has_value(), remote) << name;
}

TEST(FoodImageLoaderLocal, AssetsFirstThenCataloguePhotosByBaseNameAndExtension) {
    QTemporaryDir resources;
    writeFile(resources.path() + "/CataloguePhotos/reuben.jpg", pngBytes({10, 10}, Qt::red));  // content decides
    writeFile(resources.path() + "/CataloguePhotos/reuben.png", pngBytes({20, 20}, Qt::green));
    writeFile(resources.path() + "/CataloguePhotos/club.jpg", pngBytes({30, 30}, Qt::blue));
    writeFile(resources.path() + "/CataloguePhotos/broken.jpg", "not a picture");
    writeFile(resources.path() + "/Assets/club.png", pngBytes({40, 40}, Qt::yellow));
    net::CurlTransport transport{net::TrustConfiguration{}};
    const FoodImageLoader loader{transport, bundle::Bundle::withInfo({}, resources.path()), std::nullopt};

    const auto size = [&](const char* name) {
        const auto image = loader.localImage(QString::fromUtf8(name));
        return image ? image->size() : QSize();
    };
    EXPECT_EQ(size("reuben"), QSize(10, 10));      // no extension: jpg
    EXPECT_EQ(size("reuben.png"), QSize(20, 20));  // only the png of that base name
    EXPECT_EQ(size("reuben.jpg"), QSize(10, 10));
    EXPECT_EQ(size("club"), QSize(40, 40));        // an asset of the exact name wins
    EXPECT_EQ(size("club.jpg"), QSize(30, 30));
    EXPECT_EQ(size("pastrami"), QSize());
    EXPECT_EQ(size("pastrami.png"), QSize());
    EXPECT_EQ(size("broken"), QSize());
    EXPECT_EQ(size(""), QSize());
    EXPECT_EQ(size("../CataloguePhotos/reuben"), QSize());
    EXPECT_EQ(size("https://deli.example/reuben"), QSize());  // remote names never look locally
    EXPECT_EQ(size("https://deli.example/reuben?x=1"), QSize());
    // The logo is always there: the resources' own or the one the app carries.
    EXPECT_FALSE(loader.logoImage().isNull());
    EXPECT_TRUE(loader.assetImage(FoodImageLoader::logoAssetName));
}

TEST(ImageDecoding, RefusesPicturesThatWouldNeedMoreMemoryThanTheLimit) {
    const QByteArray big = pngBytes({1000, 1000}, Qt::white);  // a few kilobytes, 4 MB decoded
    EXPECT_LT(big.size(), 100'000);
    EXPECT_TRUE(decodeImage(big, 8'000'000));
    EXPECT_FALSE(decodeImage(big, 2'000'000));
    // A header claiming 60000 x 60000 pixels is refused before anything is allocated.
    QByteArray claim = pngBytes({1, 1}, Qt::white);
    const auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i) claim[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    put32(16, 60000);
    put32(20, 60000);
    // Keep the header's checksum right so the decoder reads the claim rather than rejecting the chunk.
    put32(29, crc32(QByteArray(claim.constData() + 12, 17)));
    QBuffer claimed(&claim);
    ASSERT_EQ(QImageReader(&claimed).size(), QSize(60000, 60000));
    EXPECT_FALSE(decodeImage(claim));
    EXPECT_FALSE(decodeImage("GIF89a but not really"));
    EXPECT_FALSE(decodeImage({}));
}

}  // namespace
