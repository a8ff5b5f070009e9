#include "platform/links/desktop_url_opener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/links/scheme_handlers.h"

// Nothing without a scheme reaches the desktop, where a relative text would be guessed to be a file.
TEST(DesktopURLOpener, RefusesURLsWithoutAScheme) {
    links::DesktopURLOpener opener;
    EXPECT_FALSE(opener.open(QUrl()));
    EXPECT_FALSE(opener.open(QUrl("orders/QD-0123456789ABCDEF0123")));
    EXPECT_FALSE(opener.open(QUrl("//deli.example/app/visit")));
}

// A run's own browser (the run command's payment window) takes web pages, each as one argument, and nothing else.
TEST(DesktopURLOpener, WebPagesGoToTheRunsOwnBrowserWhenOneIsNamed) {
    QTemporaryDir dir;
    const QString browser = dir.filePath("browser"), out = dir.filePath("arguments");
    {
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '%1.part' && mv '%1.part' '%1'\n").arg(out).toUtf8());
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    links::DesktopURLOpener opener(browser);
    const QString page = QStringLiteral("https://127.0.0.1:41234/pay/QD-0123456789ABCDEF0123?x=1&y=a%20b#top");
    ASSERT_TRUE(opener.open(QUrl(page)));
    QFile arguments(out);
    for (int i = 0; i < 500 && !arguments.exists(); ++i) QTest::qWait(10);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arguments.readAll()), QStringLiteral("1\n") + page + u'\n');

    // A phone link with no application for it is still refused, not handed to the web browser.
    if (!links::desktopHasSchemeHandler(QStringLiteral("tel"))) {
        EXPECT_FALSE(opener.open(QUrl("tel:+13125550148")));
    }
    EXPECT_FALSE(links::DesktopURLOpener(dir.filePath("missing")).open(QUrl(page)));
}

namespace {

void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

// A phone link on a desktop without a dialler reports that nothing took it, so the app can say so.
TEST(SchemeHandlers, OnlyARegisteredApplicationCounts) {
    QTemporaryDir root;
    const QString config = root.filePath("config"), apps = root.filePath("share/applications");
    const auto has = [&](const QString& scheme) { return links::hasSchemeHandler(scheme, {config}, {apps}); };
    EXPECT_FALSE(has("tel"));

    // Mentions that register nothing.
    write(config + "/mimeapps.list",
          "[Removed Associations]\nx-scheme-handler/tel=dialer.desktop\n[Default Applications]\nx-scheme-handler/tel=\n");
    write(apps + "/viewer.desktop", "[Desktop Entry]\nName=Viewer\nMimeType=image/png;x-scheme-handler/telx;\n"
                                    "[Desktop Action tel]\nMimeType=x-scheme-handler/tel;\n");
    write(apps + "/mimeinfo.cache", "[Other]\nx-scheme-handler/tel=dialer.desktop\n");
    EXPECT_FALSE(has("tel"));

    const struct {
        QString path;
        QByteArray text;
    } registrations[] = {
        {config + "/gnome-mimeapps.list", "[Default Applications]\nx-scheme-handler/tel=dialer.desktop\n"},
        {config + "/mimeapps.list", "[Added Associations]\nx-scheme-handler/tel=dialer.desktop;\n"},
        {apps + "/mimeapps.list", "[Default Applications]\nx-scheme-handler/tel=dialer.desktop\n"},
        {apps + "/mimeinfo.cache", "[MIME Cache]\nx-scheme-handler/tel=dialer.desktop;\n"},
        {apps + "/vendor/dialer.desktop", "[Desktop Entry]\nName=Dialer\nMimeType=x-scheme-handler/tel;\n"},
    };
    for (const auto& r : registrations) {
        QTemporaryDir other;
        const QString otherConfig = other.filePath("config"), otherApps = other.filePath("share/applications");
        QString path = r.path;
        path.replace(config, otherConfig).replace(apps, otherApps);
        write(path, r.text);
        EXPECT_TRUE(links::hasSchemeHandler("tel", {otherConfig}, {otherApps})) << r.path.toStdString();
        EXPECT_TRUE(links::hasSchemeHandler("TEL", {otherConfig}, {otherApps}));
        EXPECT_FALSE(links::hasSchemeHandler("sms", {otherConfig}, {otherApps}));
    }
}

TEST(DesktopURLOpener, RefusesAPhoneLinkNoApplicationTakes) {
    QTemporaryDir root;
    qputenv("XDG_CONFIG_HOME", root.filePath("config").toUtf8());
    qputenv("XDG_CONFIG_DIRS", root.filePath("etc").toUtf8());
    qputenv("XDG_DATA_HOME", root.filePath("data").toUtf8());
    qputenv("XDG_DATA_DIRS", root.filePath("share").toUtf8());
    links::DesktopURLOpener opener;
    EXPECT_FALSE(links::desktopHasSchemeHandler("tel"));
    EXPECT_FALSE(opener.open(QUrl("tel:+15125550148")));
    write(root.filePath("share/applications/dialer.desktop"),
          "[Desktop Entry]\nName=Dialer\nMimeType=x-scheme-handler/tel;\n");
    EXPECT_TRUE(links::desktopHasSchemeHandler("tel"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) qunsetenv(name);
}
