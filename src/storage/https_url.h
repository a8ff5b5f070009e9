#pragma once

#include <QString>
#include <QUrl>
#include <optional>

// An https link from published or stored text that may be opened: at most 2,048 characters after trimming,
// scheme written exactly "https", a host, no user, password or fragment (a query is allowed).
std::optional<QUrl> httpsURL(const std::optional<QString>& text);
