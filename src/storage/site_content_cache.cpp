#include "storage/site_content_cache.h"
#include "platform/defaults/user_defaults.h"
#include "platform/json/json.h"

std::optional<SiteContentEnvelope> loadCachedSiteContent(const defaults::UserDefaults& store) {
    const std::optional<QByteArray> bytes = store.data(siteContentCacheKey);
    if (!bytes || bytes->size() > siteContentCacheLimit) return std::nullopt;
    std::optional<SiteContentEnvelope> envelope = json::decodeDocument(*bytes, decodeSiteContentEnvelope);
    if (!envelope || !envelope->isValid()) return std::nullopt;
    return envelope;
}

void saveCachedSiteContent(defaults::UserDefaults& store, const SiteContentEnvelope& envelope) {
    if (!envelope.isValid()) return;
    const QByteArray bytes = json::write(encode(envelope));
    // An oversized copy is not stored; the previous one stays.
    if (bytes.isEmpty() || bytes.size() > siteContentCacheLimit) return;
    store.set(siteContentCacheKey, bytes);
}
