#pragma once
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace net {

// Characters every URL component may hold unescaped besides the unreserved ones (letters, digits, "-._~").
inline constexpr QByteArrayView subDelimiters = "!$&'()*+,;=";
// What a path may hold unescaped besides unreserved characters: pchar plus "/" (an embedded "/" stays a
// separator).
inline constexpr QByteArrayView pathAllowed = "!$&'()*+,;=:@/";
// What a query or fragment may hold unescaped besides unreserved characters.
inline constexpr QByteArrayView queryAllowed = "!$&'()*+,;=:@/?";
// Query item names and values: the query set without "&" and "=", so they cannot split an item.
inline constexpr QByteArrayView queryItemAllowed = "!$'()*+,;:@/?";

// Escapes every character that is neither unreserved nor in `allowed` as upper-case "%XX" of its UTF-8
// bytes. A "%" is escaped too unless listed.
QString percentEncoded(QStringView text, QByteArrayView allowed);

// Like percentEncoded, but an escape already written ("%" and two hexadecimal digits) is kept as it is; a
// stray "%" is escaped.
QString escapingInvalid(QStringView text, QByteArrayView allowed);

// True when the text holds a percent escape ("%" followed by two hexadecimal digits).
bool hasPercentEncoding(QStringView text);

}  // namespace net
