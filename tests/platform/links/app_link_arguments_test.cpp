#include "platform/links/app_link_arguments.h"

#include <gtest/gtest.h>

TEST(AppLinkArguments, KeepsOnlyOwnSchemeAndHttpsUrlsExactlyAsWritten) {
    struct Case {
        QString argument;
        bool kept;
    };
    const Case cases[] = {
        {"quenderhofs-order://checkout/return?result=paid&order=QD-0123456789ABCDEF0123", true},
        {"QUENDERHOFS-Order://saved", true},  // schemes are case-insensitive; the parser decides the rest
        {"quenderhofs-order:", true},
        {"https://deli.example/app/menu/reuben", true},
        {"HTTPS://deli.example/app/visit", true},
        {"http://deli.example/app/visit", false},
        {"httpſ://deli.example/app/visit", false},  // folds to "https" under Unicode rules, not under ASCII ones
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"quenderhofs-orders://saved", false},
        {" https://deli.example/", false},
        {"https//deli.example/", false},
        {"--new-window", false},
        {"-https://deli.example/", false},
        {"/home/ada/order.txt", false},
        {"", false},
        {":https", false},
        {"https://deli.example/" + QString(16 * 1024, u'a'), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(links::isAppLinkArgument(c.argument), c.kept) << c.argument.left(60).toStdString();
    }

    const QStringList mixed{"--flag", "https://a.example/x", "quenderhofs-order://saved", "notes.txt",
                            "https://a.example/x"};
    EXPECT_EQ(links::appLinkArguments(mixed),
              (QStringList{"https://a.example/x", "quenderhofs-order://saved", "https://a.example/x"}));
}
