#pragma once
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

namespace net {

// One query item; an absent value is written as the bare name, an empty one as "name=".
struct QueryItem {
    QString name;
    std::optional<QString> value;

    bool operator==(const QueryItem&) const = default;
};

// Appends one decoded path component, adding a "/" between it and the base path when needed. Characters a
// path may not hold are escaped ("a b?c#d;e" -> "a%20b%3Fc%23d;e"); an embedded "/" stays a separator, and a
// "%" is always escaped because the component is given decoded.
QUrl appendingPathComponent(const QUrl& base, QStringView component);

// The query text for the items: "name=value" joined with "&", names and values escaped except for letters,
// digits and "-._~!$'()*+,;:@/?". A "+" stays as it is.
QString encodedQuery(const QList<QueryItem>& items);

// The URL with its query replaced by the items; an empty list leaves an empty query (a trailing "?").
QUrl settingQueryItems(QUrl url, const QList<QueryItem>& items);

}  // namespace net
