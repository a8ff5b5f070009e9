#include "platform/net/url_building.h"

#include "platform/net/percent_encoding.h"

#include <QStringList>

namespace net {

QUrl appendingPathComponent(const QUrl& base, QStringView component) {
    QString path = base.path(QUrl::FullyEncoded);
    const QString encoded = percentEncoded(component, pathAllowed);
    if (!path.endsWith(u'/') && !encoded.startsWith(u'/')) path += u'/';
    else if (path.endsWith(u'/') && encoded.startsWith(u'/')) path.chop(1);
    path += encoded;
    QUrl url = base;
    url.setPath(path, QUrl::StrictMode);
    return url;
}

QString encodedQuery(const QList<QueryItem>& items) {
    QStringList pieces;
    pieces.reserve(items.size());
    for (const QueryItem& item : items) {
        QString piece = percentEncoded(item.name, queryItemAllowed);
        if (item.value) piece += u'=' + percentEncoded(*item.value, queryItemAllowed);
        pieces.append(piece);
    }
    return pieces.join(u'&');
}

QUrl settingQueryItems(QUrl url, const QList<QueryItem>& items) {
    // A non-null empty text keeps the "?", as an empty item list does on the phone.
    QString query = encodedQuery(items);
    if (query.isNull()) query = QStringLiteral("");
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

}  // namespace net
