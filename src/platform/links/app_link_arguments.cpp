#include "platform/links/app_link_arguments.h"

namespace links {
namespace {

// No link of ours comes anywhere near this; a longer argument is not one.
constexpr qsizetype kMaxLinkLength = 16 * 1024;

bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The scheme as written before the first ':', ASCII-lower-cased; empty when there is no well-formed scheme.
// Plain ASCII on purpose: Unicode case folding would let "httpſ" pass for "https".
QString asciiScheme(const QString& text) {
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0 || !isAsciiLetter(text[0])) return {};
    QString scheme;
    scheme.reserve(colon);
    for (qsizetype i = 0; i < colon; ++i) {
        const QChar c = text[i];
        const bool allowed = isAsciiLetter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!allowed) return {};
        scheme.append(c.toLower());
    }
    return scheme;
}

}  // namespace

bool isAppLinkArgument(const QString& argument) {
    if (argument.size() > kMaxLinkLength) return false;
    const QString scheme = asciiScheme(argument);
    return scheme == u"quenderhofs-order" || scheme == u"https";
}

QStringList appLinkArguments(const QStringList& arguments) {
    QStringList links;
    for (const QString& argument : arguments) {
        if (isAppLinkArgument(argument)) links.append(argument);
    }
    return links;
}

}  // namespace links
