#include <libsecret/secret.h>

#include "platform/keychain/libsecret_keychain.h"
#include "platform/runtime/run_sync.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

using keychain::Failure;
using keychain::LibsecretKeychain;
using keychain::ReadResult;

namespace {

// Waits for the keychain's answer on the event loop, where it arrives.
template <class T>
T now(rt::Task<T> task) {
    return rt::runInEventLoop(std::move(task), std::chrono::seconds(20));
}

// Each test works under a service name of its own and removes what it wrote, so tests never see each other's
// items even though they share one keyring.
class LibsecretKeychainTest : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& [service, account] : written) now(chain.remove(service, account));
    }

    QString freshService() {
        return QStringLiteral("org.quenderhof.deli.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    bool write(const QString& service, const QString& account, const QString& value) {
        written.push_back({service, account});
        const auto result = now(chain.write(service, account, value));
        if (!result) ADD_FAILURE() << "write failed: " << result.error().message.toStdString();
        return bool(result);
    }

    LibsecretKeychain chain;
    std::vector<std::pair<QString, QString>> written;
};

// Runs the probe program with the given commands; returns its output lines.
QStringList runProbe(const QStringList& commands, const QProcessEnvironment& environment, bool ownKeyring) {
    QProcess process;
    process.setProcessEnvironment(environment);
    if (ownKeyring) {
        process.start(QStringLiteral("bash"), QStringList{QStringLiteral(QD_TEST_SESSION_SCRIPT),
                                                          QStringLiteral(QD_KEYCHAIN_PROBE)} + commands);
    } else {
        process.start(QStringLiteral(QD_KEYCHAIN_PROBE), commands);
    }
    // A keychain that tried to prompt would hang here rather than fail.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "probe did not finish";
        return {};
    }
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

}  // namespace

TEST_F(LibsecretKeychainTest, WriteReadReplaceAndRemove) {
    const QString service = freshService();
    EXPECT_TRUE(now(chain.read(service, "contact")).isAbsent());

    ASSERT_TRUE(write(service, "contact", "first"));
    EXPECT_EQ(now(chain.read(service, "contact")), ReadResult::found("first"));

    ASSERT_TRUE(write(service, "contact", "second"));
    EXPECT_EQ(now(chain.read(service, "contact")), ReadResult::found("second"));

    ASSERT_TRUE(now(chain.remove(service, "contact")));
    EXPECT_TRUE(now(chain.read(service, "contact")).isAbsent());
    EXPECT_TRUE(now(chain.remove(service, "contact")));  // already gone: still fine
}

TEST_F(LibsecretKeychainTest, ItemsAreKeptPerServiceAndAccount) {
    const QString service = freshService();
    const QString otherService = freshService();
    ASSERT_TRUE(write(service, "QD-0000000000000000000A", "token-a"));
    ASSERT_TRUE(write(service, "QD-0000000000000000000B", "token-b"));
    ASSERT_TRUE(write(otherService, "QD-0000000000000000000A", "elsewhere"));

    EXPECT_EQ(now(chain.read(service, "QD-0000000000000000000A")), ReadResult::found("token-a"));
    EXPECT_EQ(now(chain.read(service, "QD-0000000000000000000B")), ReadResult::found("token-b"));
    EXPECT_EQ(now(chain.read(otherService, "QD-0000000000000000000A")), ReadResult::found("elsewhere"));
    // An account that differs only in case is another item.
    EXPECT_TRUE(now(chain.read(service, "qd-0000000000000000000a")).isAbsent());

    ASSERT_TRUE(now(chain.remove(service, "QD-0000000000000000000A")));
    EXPECT_TRUE(now(chain.read(service, "QD-0000000000000000000A")).isAbsent());
    EXPECT_EQ(now(chain.read(service, "QD-0000000000000000000B")), ReadResult::found("token-b"));
    EXPECT_EQ(now(chain.read(otherService, "QD-0000000000000000000A")), ReadResult::found("elsewhere"));
}

TEST_F(LibsecretKeychainTest, ValuesComeBackExactly) {
    const QString service = freshService();
    const QString values[] = {
        QString(),
        QStringLiteral("{\"name\":\"Zoë \\\"Z\\\" O'Neil\",\"email\":null}"),
        QStringLiteral("👍🏽 e\u0301 🇺🇸 \u202F日本語"),
        QStringLiteral("line one\nline two\r\n\ttabbed  "),
        QString::fromUtf16(u"before\u0000after", 12),
        QString(5000, QChar(u'é')),
    };
    int index = 0;
    for (const QString& value : values) {
        SCOPED_TRACE(index);
        const QString account = QStringLiteral("account-ü-%1").arg(index++);
        ASSERT_TRUE(write(service, account, value));
        const auto read = now(chain.read(service, account));
        ASSERT_TRUE(read.isFound());
        EXPECT_EQ(read.value(), value);
    }
}

// Other tools (secret-tool, keychain managers) find our items by the two plain attributes.
TEST_F(LibsecretKeychainTest, ItemsCarryTheServiceAndAccountAttributes) {
    const QString service = freshService();
    ASSERT_TRUE(write(service, "contact", "Ada"));

    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    const QByteArray serviceUtf8 = service.toUtf8();
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(serviceUtf8.constData()));
    g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>("contact"));
    GError* error = nullptr;
    gchar* found = secret_password_lookupv_sync(nullptr, attributes, nullptr, &error);
    g_hash_table_unref(attributes);
    ASSERT_EQ(error, nullptr) << error->message;
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found, "Ada");
    secret_password_free(found);
}

// The answers arrive on GLib's loop, which Qt's event loop turns; a Qt started without GLib still gets them.
TEST(LibsecretKeychainWithoutGLibLoop, AnswersStillArrive) {
    QProcessEnvironment withoutGLib = QProcessEnvironment::systemEnvironment();
    withoutGLib.insert("QT_NO_GLIB", "1");
    const QString service =
        QStringLiteral("org.quenderhof.deli.test.") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QStringList commands{"write", service, "acc", "value", "read", service, "acc", "remove", service, "acc"};
    const QStringList lines = runProbe(commands, withoutGLib, false);
    EXPECT_EQ(lines, (QStringList{"ok", "found:value", "ok"}));
}

// Without a session bus nothing works, and nothing pretends to: reads are unavailable (not absent), writes fail.
TEST(LibsecretKeychainUnreachable, ReadsAreUnavailableAndWritesFail) {
    QTemporaryDir emptyRuntime;
    ASSERT_TRUE(emptyRuntime.isValid());
    QProcessEnvironment pointsNowhere = QProcessEnvironment::systemEnvironment();
    pointsNowhere.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + emptyRuntime.path() + "/no-bus");
    QProcessEnvironment noBusAtAll = QProcessEnvironment::systemEnvironment();
    noBusAtAll.remove("DBUS_SESSION_BUS_ADDRESS");
    noBusAtAll.remove("DISPLAY");
    noBusAtAll.insert("XDG_RUNTIME_DIR", emptyRuntime.path());

    for (const auto& environment : {pointsNowhere, noBusAtAll}) {
        const QStringList lines =
            runProbe({"read", "svc", "acc", "write", "svc", "acc", "value", "remove", "svc", "acc"}, environment,
                     false);
        EXPECT_EQ(lines, (QStringList{"unavailable:unreachable", "failed:unreachable", "failed:unreachable"}));
    }
}

// A locked keyring is never unlocked behind the user's back (that would prompt): existing items read as
// unavailable, missing ones as absent, and nothing can be written or removed. Runs in a keyring of its own,
// since a locked collection cannot be unlocked again without a prompt.
TEST(LibsecretKeychainLocked, ExistingItemsAreUnavailableAndWritesFail) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("QD_IN_TEST_SESSION");
    const QStringList lines = runProbe({"write", "svc", "kept", "secret",  //
                                        "lock",                            //
                                        "read", "svc", "kept",             //
                                        "read", "svc", "missing",          //
                                        "write", "svc", "kept", "other",   //
                                        "write", "svc", "new", "value",    //
                                        "remove", "svc", "kept"},
                                       environment, true);
    EXPECT_EQ(lines, (QStringList{"ok", "ok", "unavailable:locked", "absent", "failed:locked", "failed:locked",
                                  "failed:locked"}));
}
