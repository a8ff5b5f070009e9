#include "platform/links/desktop_url_opener.h"

#include <gtest/gtest.h>

// Nothing without a scheme reaches the desktop, where a relative text would be guessed to be a file.
TEST(DesktopURLOpener, RefusesURLsWithoutAScheme) {
    links::DesktopURLOpener opener;
    EXPECT_FALSE(opener.open(QUrl()));
    EXPECT_FALSE(opener.open(QUrl("orders/QD-0123456789ABCDEF0123")));
    EXPECT_FALSE(opener.open(QUrl("//deli.example/app/visit")));
}
