#pragma once

#include <QString>

#include "service/service_urls.h"
#include "store/app_store.h"

// The visit page's settings of the build: the deli's own numbers and addresses, used where nothing usable is
// published. Kept together so that a new number or address is changed in one place.
namespace visit_settings {

// The deli's telephone number as the customer reads it (at most 40 characters), and as a dialler wants it.
inline const QString displayPhone = QStringLiteral("(512) 555-0148");
inline const QString internationalPhone = QStringLiteral("+15125550148");

// The deli's official website and the story page on it (https addresses).
inline const QString websiteRoot = QStringView(ServiceURLs::defaultPublicWebBaseURL).toString();
inline const QString storyPage = websiteRoot + QStringLiteral("our-story");

// The map service's search endpoint: the "api" and "query" items are added to it.
inline const QString mapSearchEndpoint = QStringLiteral("https://www.google.com/maps/search/");

// A still of the deli film on the video service, and the film itself (the store's fallback film link).
inline const QString filmPoster = QStringLiteral("https://i.ytimg.com/vi/quenderhofs-film/maxresdefault.jpg");
inline const QString filmLink = AppStore::defaultFilmURL;

}  // namespace visit_settings
