#include <gtest/gtest.h>
#include "platform/defaults/file_user_defaults.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>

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
    for (const QByteArray& content : {QByteArray("not json{"), QByteArray("[1,2]"), QByteArray(""),
                                      QByteArray("{\"a\":1"), QByteArray("{\"a\":1} {}"), QByteArray("\"text\"")}) {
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
    defaults::FileUserDefaults d(path);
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
