#include <gtest/gtest.h>
#include "platform/defaults/file_user_defaults.h"
#include "platform/runtime/manual_executor.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <functional>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class FileUserDefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("defaults.json"));

    QStringList filesInDir() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }
};

// Lowers this process's file-size limit so that writing more than `bytes` into any file fails, as a full disk
// would; works for root, unlike permissions.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write instead of a killed process
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

// Collects what the code under test says through Qt's warnings (standard error in the app).
class WarningsCaught {
public:
    WarningsCaught() {
        caught().clear();
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            caught().append(text);
        });
    }
    ~WarningsCaught() { qInstallMessageHandler(previous_); }
    const QStringList& lines() const { return caught(); }
    QString all() const { return caught().join(u'\n'); }

private:
    static QStringList& caught() {
        static QStringList lines;
        return lines;
    }
    QtMessageHandler previous_ = nullptr;
};

// Runs `body` as a user without privileges, where permissions hold: in this process when it is one already,
// else in a child that drops root first (root reads a mode-000 file). False when no such user can be had.
bool asUnprivilegedUser(const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return true;
    }
    std::fflush(stdout);
    const pid_t child = ::fork();
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(77);
        body();
        std::fflush(stdout);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged part failed (see above)";
    return true;
}

ino_t inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace

TEST_F(FileUserDefaultsTest, EveryKindRoundTripsThroughTheFile) {
    const QByteArray bytes("\x00\x01\xff{\"$data\"}", 12);
    const json::Value nested = json::Value::parse(R"([{"id":"A","n":[1,2.5,null]},"x/y",true])");
    const json::Value dict = json::Value::parse(R"({"a":{"b":[1]},"$data":"x"})");
    {
        defaults::FileUserDefaults d(path);
        EXPECT_TRUE(d.set(QStringLiteral("text"), QStringLiteral("Reuben \u00e9 / \"rye\"\n")));
        EXPECT_TRUE(d.set(QStringLiteral("yes"), true));
        EXPECT_TRUE(d.set(QStringLiteral("no"), false));
        EXPECT_TRUE(d.set(QStringLiteral("tenth"), 0.1));
        EXPECT_TRUE(d.set(QStringLiteral("whole"), 3.0));
        EXPECT_TRUE(d.set(QStringLiteral("max"), std::numeric_limits<std::int64_t>::max()));
        EXPECT_TRUE(d.set(QStringLiteral("min"), std::numeric_limits<std::int64_t>::min()));
        EXPECT_TRUE(d.set(QStringLiteral("bytes"), bytes));
        EXPECT_TRUE(d.set(QStringLiteral("empty bytes"), QByteArray()));
        EXPECT_TRUE(d.set(QStringLiteral("favorites"), QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        EXPECT_TRUE(d.set(QStringLiteral("orders"), nested));
        EXPECT_TRUE(d.set(QStringLiteral("dict"), dict));
        EXPECT_TRUE(d.set(QStringLiteral("gone"), 1));
        EXPECT_TRUE(d.remove(QStringLiteral("gone")));
    }
    const defaults::FileUserDefaults d(path);
    EXPECT_EQ(d.string(QStringLiteral("text")), QStringLiteral("Reuben \u00e9 / \"rye\"\n"));
    EXPECT_TRUE(d.boolean(QStringLiteral("yes")));
    EXPECT_FALSE(d.boolean(QStringLiteral("no")));
    EXPECT_TRUE(d.contains(QStringLiteral("no")));
    EXPECT_EQ(d.doubleValue(QStringLiteral("tenth")), 0.1);
    EXPECT_EQ(d.doubleValue(QStringLiteral("whole")), 3.0);
    EXPECT_EQ(d.integer(QStringLiteral("max")), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(d.integer(QStringLiteral("min")), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(d.data(QStringLiteral("bytes")), bytes);
    EXPECT_EQ(d.data(QStringLiteral("empty bytes")), QByteArray());
    EXPECT_EQ(d.stringArray(QStringLiteral("favorites")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(d.array(QStringLiteral("orders")), nested);
    EXPECT_EQ(d.object(QStringLiteral("dict")), dict);
    EXPECT_EQ(d.data(QStringLiteral("dict")), std::nullopt);
    EXPECT_FALSE(d.contains(QStringLiteral("gone")));
}

TEST_F(FileUserDefaultsTest, CreatesItsFolderAndStartsEmptyWithoutAFile) {
    const QString nestedPath = dir.filePath(QStringLiteral("a/b/defaults.json"));
    defaults::FileUserDefaults d(nestedPath);
    EXPECT_FALSE(d.contains(QStringLiteral("k")));
    EXPECT_TRUE(d.set(QStringLiteral("k"), 5));
    EXPECT_EQ(defaults::FileUserDefaults(nestedPath).integer(QStringLiteral("k")), 5);
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_FALSE(QFileInfo(nestedPath).permissions() & others);  // the owner's only
}

TEST_F(FileUserDefaultsTest, UnreadableFileReadsAsEmptyAndIsKeptAside) {
    // ("{"a":1} {}" was here: its member "a" reads on its own and is now kept, see the recovery test below.)
    for (const QByteArray& content : {QByteArray("not json{"), QByteArray("[1,2]"), QByteArray(""),
                                      QByteArray("{\"a\":1"), QByteArray("\"text\"")}) {
        QTemporaryDir scratch;
        const QString file = scratch.filePath(QStringLiteral("defaults.json"));
        writeAll(file, content);
        defaults::FileUserDefaults d(file);
        EXPECT_FALSE(d.contains(QStringLiteral("a"))) << content.constData();
        const QStringList aside = QDir(scratch.path()).entryList({QStringLiteral("defaults.json.unreadable-*")});
        ASSERT_EQ(aside.size(), 1) << content.constData();
        EXPECT_EQ(readAll(scratch.filePath(aside.first())), content);
        // The store works on as a fresh one; the kept copy is left alone.
        EXPECT_TRUE(d.set(QStringLiteral("a"), 2));
        EXPECT_EQ(defaults::FileUserDefaults(file).integer(QStringLiteral("a")), 2);
        EXPECT_EQ(readAll(scratch.filePath(aside.first())), content);
    }
}

TEST_F(FileUserDefaultsTest, FailedWriteLeavesTheOldFileWhole) {
    defaults::FileUserDefaults d(path);
    ASSERT_TRUE(d.set(QStringLiteral("cart"), QStringLiteral("one sandwich")));
    const QByteArray before = readAll(path);
    {
        // The new store no longer fits: its temporary file cannot be written out.
        FileSizeLimit limit(static_cast<rlim_t>(before.size()) + 64);
        EXPECT_FALSE(d.set(QStringLiteral("orders"), QString(4096, QLatin1Char('x'))));
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("defaults.json")});  // no temporary left behind
    const defaults::FileUserDefaults reopened(path);
    EXPECT_EQ(reopened.string(QStringLiteral("cart")), QStringLiteral("one sandwich"));
    EXPECT_FALSE(reopened.contains(QStringLiteral("orders")));
    // The value still reads in this process, and the next write that fits saves everything.
    EXPECT_TRUE(d.contains(QStringLiteral("orders")));
    EXPECT_TRUE(d.set(QStringLiteral("small"), 1));
    EXPECT_TRUE(defaults::FileUserDefaults(path).contains(QStringLiteral("orders")));
}

TEST_F(FileUserDefaultsTest, UnwritableValueIsRefusedAndDoesNotStopLaterSaves) {
    defaults::FileUserDefaults d(path);
    EXPECT_FALSE(d.set(QStringLiteral("bad"), json::Value::array({1.0, std::numeric_limits<double>::infinity()})));
    EXPECT_FALSE(d.contains(QStringLiteral("bad")));
    EXPECT_TRUE(d.set(QStringLiteral("good"), 1));
    EXPECT_EQ(defaults::FileUserDefaults(path).integer(QStringLiteral("good")), 1);
}

TEST_F(FileUserDefaultsTest, LeftoverTemporaryFileNeverReplacesTheStore) {
    {
        defaults::FileUserDefaults d(path);
        ASSERT_TRUE(d.set(QStringLiteral("k"), QStringLiteral("good")));
    }
    // What an interrupted write leaves: a half-written temporary beside the store.
    writeAll(path + QStringLiteral(".Ab12Cd"), QByteArray("{\"k\":\"ha"));
    defaults::FileUserDefaults d(path);
    EXPECT_EQ(d.string(QStringLiteral("k")), QStringLiteral("good"));
    EXPECT_TRUE(d.set(QStringLiteral("n"), 1));
    const defaults::FileUserDefaults reopened(path);
    EXPECT_EQ(reopened.string(QStringLiteral("k")), QStringLiteral("good"));
    EXPECT_EQ(reopened.integer(QStringLiteral("n")), 1);
}

TEST_F(FileUserDefaultsTest, FolderInTheWayFailsWritesButKeepsValuesInMemory) {
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("defaults.json/inside")));
    WarningsCaught warnings;
    defaults::FileUserDefaults d(path);
    // Said once, on standard error, not silently ignored.
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.all().contains(path + QStringLiteral(" is a folder"))) << warnings.all().toStdString();
    EXPECT_FALSE(d.set(QStringLiteral("k"), 1));
    EXPECT_EQ(d.integer(QStringLiteral("k")), 1);
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/inside")).isDir());
}

TEST(FileUserDefaultsPath, StandardPathUnderTheUsersDataFolder) {
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "/data/home");
    EXPECT_EQ(defaults::FileUserDefaults::standardPath(), QStringLiteral("/data/home/quenderhofs-deli/defaults.json"));
    qputenv("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored, as the XDG rules say
    EXPECT_EQ(defaults::FileUserDefaults::standardPath(),
              QDir::homePath() + QStringLiteral("/.local/share/quenderhofs-deli/defaults.json"));
    if (saved.isNull()) {
        qunsetenv("XDG_DATA_HOME");
    } else {
        qputenv("XDG_DATA_HOME", saved);
    }
}

// One bad value anywhere used to make the whole file unreadable. The file is still kept aside whole, and every
// member that reads on its own is kept, and written back at once.
TEST_F(FileUserDefaultsTest, CorruptFileKeepsEveryMemberThatReadsOnItsOwn) {
    using namespace std::string_view_literals;
    const QByteArray good = R"("quenderhofs.connected.orders":[{"id":"QD-1"}],"quenderhofs.connected.favorites":["reuben"])";
    struct Case {
        const char* what;
        QByteArray content;
        QStringList lost;
    };
    const Case cases[] = {
        {"a NaN", "{" + good + R"(,"quenderhofs.site-theme.spacing":NaN})", {"quenderhofs.site-theme.spacing"}},
        {"a 600-deep value",
         "{" + good + R"(,"deep":)" + QByteArray(600, '[') + QByteArray(600, ']') + "}", {"deep"}},
        {"invalid UTF-8", "{" + good + ",\"quenderhofs.connected.cart\":\"\xc3(\"}", {"quenderhofs.connected.cart"}},
        {"a NUL and garbage after the document", "{" + good + "}" + QByteArray("\0\xff garbage", 10), {}},
        {"a second document", "{" + good + "} {}", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir scratch;
        const QString file = scratch.filePath(QStringLiteral("defaults.json"));
        writeAll(file, c.content);
        WarningsCaught warnings;
        {
            defaults::FileUserDefaults d(file);
            EXPECT_EQ(d.array(QStringLiteral("quenderhofs.connected.orders")), json::Value::parse(R"([{"id":"QD-1"}])"));
            EXPECT_EQ(d.stringArray(QStringLiteral("quenderhofs.connected.favorites")), QStringList{QStringLiteral("reuben")});
            for (const QString& key : c.lost) EXPECT_FALSE(d.contains(key)) << key.toStdString();
            EXPECT_EQ(d.writeCount(), 1u);
        }
        // The whole file is kept aside as it was, and said once.
        const QStringList aside = QDir(scratch.path()).entryList({QStringLiteral("defaults.json.unreadable-*")});
        ASSERT_EQ(aside.size(), 1);
        EXPECT_EQ(readAll(scratch.filePath(aside.first())), c.content);
        ASSERT_EQ(warnings.lines().size(), 1);
        EXPECT_TRUE(warnings.all().contains(QStringLiteral("2 readable settings were recovered"))) << warnings.all().toStdString();
        // The recovered members are back in the file's place: the next start reads them with no complaint.
        const defaults::FileUserDefaults reopened(file);
        EXPECT_EQ(reopened.stringArray(QStringLiteral("quenderhofs.connected.favorites")), QStringList{QStringLiteral("reuben")});
        EXPECT_EQ(QDir(scratch.path()).entryList({QStringLiteral("defaults.json.unreadable-*")}).size(), 1);
        EXPECT_EQ(warnings.lines().size(), 1);
    }
}

TEST_F(FileUserDefaultsTest, ChangeThatKeepsAValueWritesNothing) {
    defaults::FileUserDefaults d(path);
    ASSERT_TRUE(d.set(QStringLiteral("orders"), json::Value::parse(R"([{"id":"QD-1","n":[1,2.5]}])")));
    ASSERT_TRUE(d.set(QStringLiteral("flag"), true));
    ASSERT_TRUE(d.set(QStringLiteral("dict"), json::Value::parse(R"({"a":{"b":1}})")));
    const std::uint64_t writes = d.writeCount();
    const ino_t inode = inodeOf(path);
    EXPECT_TRUE(d.set(QStringLiteral("orders"), json::Value::parse(R"([{"id":"QD-1","n":[1,2.5]}])")));
    EXPECT_TRUE(d.set(QStringLiteral("flag"), true));
    EXPECT_TRUE(d.set(QStringLiteral("dict"), json::Value::parse(R"({"a":{"b":1}})")));
    EXPECT_TRUE(d.remove(QStringLiteral("never stored")));
    EXPECT_EQ(d.writeCount(), writes);
    EXPECT_EQ(inodeOf(path), inode);  // the file was not replaced
    // What counts is what the file would hold: 1.0 is written "1" like 1 (and read back as 1), but 0.0 and
    // -0.0 are written apart, and true is no number.
    ASSERT_TRUE(d.set(QStringLiteral("n"), 1));
    const std::uint64_t before = d.writeCount();
    EXPECT_TRUE(d.set(QStringLiteral("n"), 1.0));
    EXPECT_TRUE(d.set(QStringLiteral("list"), json::Value::array({1, 2.5})));
    EXPECT_TRUE(d.set(QStringLiteral("list"), json::Value::array({1.0, 2.5})));
    EXPECT_EQ(d.writeCount(), before + 1);
    for (const json::Value& next : {json::Value(0.0), json::Value(-0.0), json::Value(true), json::Value(1)}) {
        const std::uint64_t count = d.writeCount();
        EXPECT_TRUE(d.set(QStringLiteral("n"), next));
        EXPECT_EQ(d.writeCount(), count + 1) << next.dump();
    }
}

TEST_F(FileUserDefaultsTest, ChangesOfOneTurnAreWrittenTogetherLater) {
    rt::ManualExecutor executor;
    {
        defaults::FileUserDefaults d(path);
        d.coalesceWrites(&executor);
        EXPECT_TRUE(d.set(QStringLiteral("cart"), QStringLiteral("one")));
        EXPECT_TRUE(d.set(QStringLiteral("cart"), QStringLiteral("two")));
        EXPECT_TRUE(d.set(QStringLiteral("orders"), 3));
        EXPECT_TRUE(d.remove(QStringLiteral("orders")));
        EXPECT_EQ(d.writeCount(), 0u);
        EXPECT_TRUE(d.hasPendingWrite());
        EXPECT_FALSE(QFileInfo::exists(path));
        executor.runUntilIdle();
        EXPECT_EQ(d.writeCount(), 1u);
        EXPECT_EQ(defaults::FileUserDefaults(path).string(QStringLiteral("cart")), QStringLiteral("two"));
        EXPECT_FALSE(defaults::FileUserDefaults(path).contains(QStringLiteral("orders")));

        // flush() writes at once (before a request leaves); the turn's own write then has nothing left to do.
        EXPECT_TRUE(d.set(QStringLiteral("cart"), QStringLiteral("three")));
        EXPECT_TRUE(d.flush());
        EXPECT_EQ(d.writeCount(), 2u);
        EXPECT_EQ(defaults::FileUserDefaults(path).string(QStringLiteral("cart")), QStringLiteral("three"));
        executor.runUntilIdle();
        EXPECT_EQ(d.writeCount(), 2u);

        // Quitting with a change pending writes it.
        EXPECT_TRUE(d.set(QStringLiteral("cart"), QStringLiteral("last")));
    }
    EXPECT_EQ(defaults::FileUserDefaults(path).string(QStringLiteral("cart")), QStringLiteral("last"));
    executor.runUntilIdle();  // the posted write of a store that is gone does nothing
}

TEST_F(FileUserDefaultsTest, FailedLaterWriteIsTriedAgain) {
    rt::ManualExecutor executor;
    defaults::FileUserDefaults d(path);
    d.coalesceWrites(&executor);
    ASSERT_TRUE(d.set(QStringLiteral("cart"), QStringLiteral("one sandwich")));
    executor.runUntilIdle();
    const QByteArray before = readAll(path);
    EXPECT_TRUE(d.set(QStringLiteral("orders"), QString(4096, QLatin1Char('x'))));
    {
        FileSizeLimit limit(static_cast<rlim_t>(before.size()) + 64);
        EXPECT_FALSE(d.flush());
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_TRUE(d.hasPendingWrite());
    executor.runUntilIdle();
    EXPECT_TRUE(defaults::FileUserDefaults(path).contains(QStringLiteral("orders")));
    EXPECT_FALSE(d.hasPendingWrite());
}

TEST_F(FileUserDefaultsTest, KeepAsideWritesTheStoredValueBesideTheFileOnce) {
    defaults::FileUserDefaults d(path);
    const QByteArray list = R"([{"id":"QD-1"},{"id":5}])";
    ASSERT_TRUE(d.set(QStringLiteral("quenderhofs.connected.orders"), list));
    ASSERT_TRUE(d.set(QStringLiteral("../odd/key"), json::Value::array({1, "x"})));
    WarningsCaught warnings;
    EXPECT_TRUE(d.keepAside(QStringLiteral("quenderhofs.connected.orders")));
    EXPECT_TRUE(d.keepAside(QStringLiteral("../odd/key")));
    EXPECT_FALSE(d.keepAside(QStringLiteral("never stored")));
    const QStringList orders = QDir(dir.path()).entryList({QStringLiteral("defaults.json.quenderhofs.connected.orders.unreadable-*")});
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(readAll(dir.filePath(orders.first())), list) << "data is kept as the bytes it holds";
    const QStringList odd = QDir(dir.path()).entryList({QStringLiteral("defaults.json..._odd_key.unreadable-*")});
    ASSERT_EQ(odd.size(), 1) << filesInDir().join(u' ').toStdString();
    EXPECT_EQ(readAll(dir.filePath(odd.first())), R"([1,"x"])");
    EXPECT_EQ(warnings.lines().size(), 2);
    EXPECT_TRUE(warnings.lines().first().contains(dir.filePath(orders.first())));
}

// The settings the next tests damage: a broken first member, then six that read.
const QByteArray brokenFirstMember = R"({"aaa.first":[1,2,"quenderhofs.connected.cart":{"$data":"W10="},)"
                                     R"("quenderhofs.connected.favorites":["reuben"],"quenderhofs.connected.orders":)"
                                     R"([{"id":"QD-1"}],"quenderhofs.connected.ready-alerts":true,"quenderhofs.site-theme.)"
                                     R"(accent":"#C8102E","quenderhofs.site-theme.border-width":1.5})";

// A full disk used to lose everything: the damaged file went aside first, the write of what was recovered
// failed unnoticed, and the next start began empty. The damaged file now stays until its replacement is safe.
TEST_F(FileUserDefaultsTest, DamagedFileStaysWhereItIsUntilTheRecoveredOneIsWritten) {
    writeAll(path, brokenFirstMember);
    WarningsCaught warnings;
    {
        // Room for no file as large as the recovered settings.
        FileSizeLimit limit(64);
        defaults::FileUserDefaults d(path);
        EXPECT_EQ(d.stringArray(QStringLiteral("quenderhofs.connected.favorites")), QStringList{QStringLiteral("reuben")});
        EXPECT_TRUE(d.boolean(QStringLiteral("quenderhofs.connected.ready-alerts")));
        EXPECT_EQ(readAll(path), brokenFirstMember);
        EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("defaults.json")});  // nothing aside, no temporary left
        ASSERT_EQ(warnings.lines().size(), 1);
        EXPECT_FALSE(warnings.all().contains(QStringLiteral("were recovered"))) << warnings.all().toStdString();
        EXPECT_TRUE(warnings.all().contains(QStringLiteral("6 readable settings are used"))) << warnings.all().toStdString();
        EXPECT_TRUE(warnings.all().contains(QStringLiteral("left as it is"))) << warnings.all().toStdString();
    }
    // The next start, with room again, recovers the same six and puts them in the damaged file's place.
    {
        defaults::FileUserDefaults d(path);
        EXPECT_EQ(d.doubleValue(QStringLiteral("quenderhofs.site-theme.border-width")), 1.5);
        EXPECT_EQ(warnings.lines().size(), 2);
        EXPECT_TRUE(warnings.lines().last().contains(QStringLiteral("6 readable settings were recovered")));
    }
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(dir.filePath(aside.first())), brokenFirstMember);
    const defaults::FileUserDefaults reopened(path);
    EXPECT_EQ(reopened.string(QStringLiteral("quenderhofs.site-theme.accent")), QStringLiteral("#C8102E"));
    EXPECT_EQ(warnings.lines().size(), 2);
}

// In the same run, the first save that fits writes the recovered settings with the change, and only then
// keeps the damaged file aside.
TEST_F(FileUserDefaultsTest, SaveAfterAFailedRecoveryKeepsTheDamagedFileAsideFirst) {
    writeAll(path, brokenFirstMember);
    WarningsCaught warnings;
    std::optional<defaults::FileUserDefaults> d;
    {
        FileSizeLimit limit(64);
        d.emplace(path);
        EXPECT_FALSE(d->set(QStringLiteral("quenderhofs.connected.apns-token"), QStringLiteral("9f86d0")));
        EXPECT_EQ(readAll(path), brokenFirstMember);
        EXPECT_EQ(warnings.lines().size(), 1);  // said once, not at every failed save
    }
    EXPECT_TRUE(d->set(QStringLiteral("quenderhofs.connected.ready-alerts"), false));
    const QStringList aside = QDir(dir.path()).entryList({QStringLiteral("defaults.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(dir.filePath(aside.first())), brokenFirstMember);
    EXPECT_TRUE(warnings.lines().last().contains(QStringLiteral("6 readable settings were recovered")));
    const defaults::FileUserDefaults reopened(path);
    EXPECT_EQ(reopened.string(QStringLiteral("quenderhofs.connected.apns-token")), QStringLiteral("9f86d0"));
    EXPECT_FALSE(reopened.boolean(QStringLiteral("quenderhofs.connected.ready-alerts")));
    EXPECT_EQ(reopened.stringArray(QStringLiteral("quenderhofs.connected.favorites")), QStringList{QStringLiteral("reuben")});
}

// A file that cannot be read is not a damaged one: it may be whole. It is left alone and nothing is saved
// over it, said once.
TEST_F(FileUserDefaultsTest, FileThatCannotBeReadIsLeftAloneAndNotSavedOver) {
    const QByteArray whole = R"({"quenderhofs.connected.favorites":["reuben"]})";
    writeAll(path, whole);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);  // the unprivileged user may write here
    const bool ran = asUnprivilegedUser([&] {
        WarningsCaught warnings;
        defaults::FileUserDefaults d(path);
        EXPECT_FALSE(d.contains(QStringLiteral("quenderhofs.connected.favorites")));
        EXPECT_FALSE(d.set(QStringLiteral("quenderhofs.connected.ready-alerts"), true));
        EXPECT_TRUE(d.boolean(QStringLiteral("quenderhofs.connected.ready-alerts")));  // this run still has it
        EXPECT_FALSE(d.flush());
        ASSERT_EQ(warnings.lines().size(), 1);
        EXPECT_TRUE(warnings.all().contains(QStringLiteral("cannot read ") + path)) << warnings.all().toStdString();
        EXPECT_TRUE(warnings.all().contains(QStringLiteral("will not be saved"))) << warnings.all().toStdString();
    });
    if (!ran) GTEST_SKIP() << "no unprivileged user to read as";
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0u);
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0);
    EXPECT_EQ(readAll(path), whole);
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("defaults.json")});
}

// The same for a file that opens but whose reading fails (here: a link to memory that cannot be read).
TEST_F(FileUserDefaultsTest, FileWhoseReadingFailsIsLeftAlone) {
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), path));
    WarningsCaught warnings;
    defaults::FileUserDefaults d(path);
    EXPECT_FALSE(d.set(QStringLiteral("k"), 1));
    ASSERT_EQ(warnings.lines().size(), 1);
    EXPECT_TRUE(warnings.all().contains(QStringLiteral("cannot read ") + path)) << warnings.all().toStdString();
    EXPECT_EQ(QFileInfo(path).symLinkTarget(), QStringLiteral("/proc/self/mem"));
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("defaults.json")});
}
