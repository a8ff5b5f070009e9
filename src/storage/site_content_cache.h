// The published site content's cache in the defaults store: the last valid envelope as JSON bytes, at most
// 1,000,000 of them.
#pragma once
#include <QString>
#include <optional>

#include "model/site/site_content.h"

namespace defaults {
class UserDefaults;
}

inline const QString siteContentCacheKey = QStringLiteral("quenderhofs.published-site-content.v1");
inline constexpr qsizetype siteContentCacheLimit = 1'000'000;

// The cached envelope, or nothing when none is stored or the stored one is unreadable or not valid.
std::optional<SiteContentEnvelope> loadCachedSiteContent(const defaults::UserDefaults& store);
// Stores a valid envelope whose bytes fit the limit; anything else leaves the stored copy as it was.
void saveCachedSiteContent(defaults::UserDefaults& store, const SiteContentEnvelope& envelope);
