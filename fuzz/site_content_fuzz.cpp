// Published site content: the envelope's decoder and validation, its stored form, and the queries screens make.
#include <cstddef>
#include <cstdint>

#include "model/site/site_content.h"
#include "platform/json/parse.h"
#include "platform/json/write.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<json::Value> document =
        json::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    // Input that is not JSON, or that the decoder turns down below, is an ordinary outcome and
    // ends the run quietly.
    if (!document) return 0;
    const std::optional<SiteContentEnvelope> envelope = decodeSiteContentEnvelope(*document);
    if (!envelope) return 0;
    // What is cached must read back.
    const std::optional<json::Value> again = json::parse(json::write(encode(*envelope)));
    // A trap here means an accepted envelope was written in a form its own decoder refuses. Only
    // readability is checked, not equality.
    if (!again || !decodeSiteContentEnvelope(*again)) __builtin_trap();
    // Makes 48 lookups, whether or not the envelope has such a field; the results are dropped, as
    // only a crash matters.
    for (const char* page : {"app-visit", "app-menu", "home"})
        for (const char* section : {"hero", "film", "hours", "story"})
            for (const char* field : {"title", "body", "url", "label"})
                (void)siteFieldText(envelope->content, QString::fromLatin1(page), QString::fromLatin1(section),
                                    QString::fromLatin1(field), QStringLiteral("fallback"), 120);
    return 0;
}
