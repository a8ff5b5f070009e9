#pragma once

#include <QString>
#include <QUrl>

// One of the deli's own web pages, shown in the in-app web sheet. Its identity is the URL's text: two destinations
// with the same URL are the same item for presentation, whatever their titles.
struct FirstPartyWebDestination {
    QString title;
    QUrl url;

    FirstPartyWebDestination(QString title, QUrl url) : title(std::move(title)), url(std::move(url)) {}

    QString id() const { return url.toString(QUrl::FullyEncoded); }
    bool operator==(const FirstPartyWebDestination& other) const { return id() == other.id(); }
};
