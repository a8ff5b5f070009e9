#pragma once
#include <QString>
#include <QStringView>
#include <QUrl>
#include <optional>

namespace net {

// The components of a URL exactly as written. QUrl lower-cases scheme and host and decodes escapes such as
// "%41", so rules about the written text (scheme exactly "https", no percent-encoding) are checked here first.
// An absent component and a present but empty one are kept apart: "https://h/?" has an empty query.
struct URLParts {
    std::optional<QString> scheme;    // without the ":"
    std::optional<QString> user;      // present when the authority holds an "@"
    std::optional<QString> password;  // present when the user info holds a ":"
    std::optional<QString> host;      // present when the text has an authority ("//"); may be empty
    std::optional<QString> port;      // digits after the host's ":"; may be empty ("https://h:/")
    QString path;                     // raw, escapes kept
    std::optional<QString> query;     // without the "?"
    std::optional<QString> fragment;  // without the "#"

    bool hasHost() const { return host && !host->isEmpty(); }
    // The port as a number; absent when none is written (an empty port counts as none).
    std::optional<int> portNumber() const;
    // The text put back together; parseURLParts(text()) gives the same parts.
    QString text() const;

    bool operator==(const URLParts&) const = default;
};

// Splits a URL or relative reference into its written components. Absent for an empty text, a malformed
// scheme, a host with characters no host may hold, a port that is not a number up to 65535, or an IP literal
// without its closing bracket. Characters that are merely not allowed in a path, query or fragment (a space)
// are accepted; makeURL escapes them.
std::optional<URLParts> parseURLParts(QStringView raw);

// A base URL for a service or a site: scheme written exactly "https", a non-empty host, and no user, password,
// query or fragment. The port and path are not restricted.
bool isPlainHTTPSBase(const URLParts& parts);
bool isPlainHTTPSBase(QStringView raw);

// True when a path has a "." or ".." segment, also when written with escapes ("%2e", "%2E%2e").
bool hasDotSegments(QStringView rawPath);

// A QUrl holding the checked parts. Escapes already written are kept (QUrl may still decode unreserved ones
// such as "%41"), and characters not allowed in a component are escaped as UTF-8, so the result never
// re-reads a delimiter differently from the written text. Absent when QUrl still finds the result invalid.
std::optional<QUrl> makeURL(const URLParts& parts);

}  // namespace net
