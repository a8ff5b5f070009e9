/*
 * Checks how a stored setting reads back through getters of other kinds, and who is told when it
 * changes, using an in-memory store so that no file is involved. The conversion tests are tables:
 * each row is stored in a fresh store and read through the string, boolean, double and integer
 * getters together, since one value can give answers that do not follow from each other. The later
 * tests cover kinds that must not be confused, values that are refused or that remove a key, and
 * the notification of readers tracked per key.
 */
#include <gtest/gtest.h>
#include "platform/defaults/memory_user_defaults.h"
#include <cmath>
#include <functional>
#include <limits>

namespace {

const QString key = QStringLiteral("k");

// What every getter makes of one stored value.
struct Reads {
    // Empty when the value has no text form, as for data, arrays, objects and a missing key. The
    // other three getters have no such state and fall back to false and 0.
    std::optional<QString> string;
    bool boolean;
    double doubleValue;
    std::int64_t integer;
};

// Uses EXPECT, not ASSERT, so one wrong getter does not hide the other three. The label names the
// row, because every row fails at these same lines. Doubles are compared exactly, which also lets
// infinity match.
void expectReads(const defaults::UserDefaults& d, const Reads& r, const std::string& label) {
    EXPECT_EQ(d.string(key), r.string) << label;
    EXPECT_EQ(d.boolean(key), r.boolean) << label;
    EXPECT_EQ(d.doubleValue(key), r.doubleValue) << label;
    EXPECT_EQ(d.integer(key), r.integer) << label;
}

}  // namespace

TEST(UserDefaultsConversions, StringsReadAsTheirNumericPrefix) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* stored;
        Reads reads;
    };
    // The getters parse the text separately. "-3.5e2x" is -350 as a double, but the integer getter
    // stops at the point and gives -3; likewise "1e400" overflows to infinity as a double and is 1
    // as an integer. Integers out of range clamp to the int64 limits. The boolean looks at leading
    // characters only, so "0.5" is false although its double is not zero.
    const Case cases[] = {
        {"12", {"12", true, 12, 12}},
        {"12abc", {"12abc", true, 12, 12}},
        {"12.9", {"12.9", true, 12.9, 12}},
        {"1,5", {"1,5", true, 1, 1}},
        {"  7 ", {"  7 ", true, 7, 7}},
        {"-3.5e2x", {"-3.5e2x", true, -350, -3}},
        {"1e", {"1e", true, 1, 1}},
        {".5", {".5", false, 0.5, 0}},
        {"0.5", {"0.5", false, 0.5, 0}},
        {"-", {"-", false, 0, 0}},
        {"", {"", false, 0, 0}},
        {"abc", {"abc", false, 0, 0}},
        {"1e400", {"1e400", true, inf, 1}},
        {"99999999999999999999", {"99999999999999999999", true, 1e20, std::numeric_limits<std::int64_t>::max()}},
        {"-99999999999999999999", {"-99999999999999999999", true, -1e20, std::numeric_limits<std::int64_t>::min()}},
        {"-9223372036854775808", {"-9223372036854775808", true, -9223372036854775808.0, std::numeric_limits<std::int64_t>::min()}},
        // Booleans: Y/y/T/t, or a digit 1-9 after an optional sign and zeros.
        {"Yes", {"Yes", true, 0, 0}},
        {"yes", {"yes", true, 0, 0}},
        {"true", {"true", true, 0, 0}},
        {"T", {"T", true, 0, 0}},
        {"no", {"no", false, 0, 0}},
        {"false", {"false", false, 0, 0}},
        {"0", {"0", false, 0, 0}},
        {"-01", {"-01", true, -1, -1}},
        {"+0009", {"+0009", true, 9, 9}},
        {"000", {"000", false, 0, 0}},
        {" y", {" y", true, 0, 0}},
    };
    for (const Case& c : cases) {
        defaults::MemoryUserDefaults d;
        d.set(key, QString::fromUtf8(c.stored));
        expectReads(d, c.reads, c.stored);
        EXPECT_FALSE(d.data(key)) << c.stored;  // a string is never data
    }
}

TEST(UserDefaultsConversions, NumbersBoolsAndOtherKinds) {
    const struct {
        const char* label;
        // Generic lambdas let each row pass set() a value of its own C++ type, so 12, 12.0 and
        // true are stored as different kinds.
        std::function<void(defaults::UserDefaults&)> store;
        Reads reads;
    } cases[] = {
        {"int 12", [](auto& d) { d.set(key, 12); }, {"12", true, 12, 12}},
        {"int 0", [](auto& d) { d.set(key, 0); }, {"0", false, 0, 0}},
        {"int64 max", [](auto& d) { d.set(key, std::numeric_limits<std::int64_t>::max()); },
         {"9223372036854775807", true, 9223372036854775807.0, std::numeric_limits<std::int64_t>::max()}},
        {"double 12.5", [](auto& d) { d.set(key, 12.5); }, {"12.5", true, 12.5, 12}},
        {"double 12.0", [](auto& d) { d.set(key, 12.0); }, {"12", true, 12, 12}},
        {"double -3.9", [](auto& d) { d.set(key, -3.9); }, {"-3.9", true, -3.9, -3}},
        {"double 0.25", [](auto& d) { d.set(key, 0.25); }, {"0.25", true, 0.25, 0}},
        {"double 1e30", [](auto& d) { d.set(key, 1e30); }, {"1e+30", true, 1e30, std::numeric_limits<std::int64_t>::max()}},
        {"double -1e30", [](auto& d) { d.set(key, -1e30); }, {"-1e+30", true, -1e30, std::numeric_limits<std::int64_t>::min()}},
        {"true", [](auto& d) { d.set(key, true); }, {"1", true, 1, 1}},
        {"false", [](auto& d) { d.set(key, false); }, {"0", false, 0, 0}},
        {"data", [](auto& d) { d.set(key, QByteArray("12")); }, {std::nullopt, false, 0, 0}},
        {"array", [](auto& d) { d.set(key, QStringList{QStringLiteral("1")}); }, {std::nullopt, false, 0, 0}},
        {"object", [](auto& d) { d.set(key, json::Value{{"a", 1}}); }, {std::nullopt, false, 0, 0}},
        {"missing", [](auto&) {}, {std::nullopt, false, 0, 0}},
    };
    for (const auto& c : cases) {
        // A new store for each row; the "missing" row stores nothing and would otherwise read the
        // previous row's value.
        defaults::MemoryUserDefaults d;
        c.store(d);
        expectReads(d, c.reads, c.label);
    }
}

TEST(UserDefaults, KindsStayApart) {
    defaults::MemoryUserDefaults d;
    d.set(QStringLiteral("data"), QByteArray("aGk="));
    d.set(QStringLiteral("text"), QStringLiteral("aGk="));
    d.set(QStringLiteral("list"), QStringList{QStringLiteral("a"), QStringLiteral("b")});
    d.set(QStringLiteral("mixed"), json::Value::array({"a", 1}));
    d.set(QStringLiteral("dict"), json::Value{{"$data", "aGk="}});  // looks like stored data, but is not

    EXPECT_EQ(d.data(QStringLiteral("data")), QByteArray("aGk="));
    EXPECT_EQ(d.data(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(d.data(QStringLiteral("dict")), std::nullopt);
    EXPECT_EQ(d.string(QStringLiteral("data")), std::nullopt);
    EXPECT_EQ(d.object(QStringLiteral("dict")), (json::Value{{"$data", "aGk="}}));
    // object() hands back a plain string as a JSON value too, whereas array() below refuses one.
    EXPECT_EQ(d.object(QStringLiteral("text")), json::Value("aGk="));

    EXPECT_EQ(d.stringArray(QStringLiteral("list")), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(d.array(QStringLiteral("list")), json::Value::array({"a", "b"}));
    // One element that is not a string makes the whole list unreadable as strings; the 1 is
    // neither skipped nor converted.
    EXPECT_EQ(d.stringArray(QStringLiteral("mixed")), std::nullopt);
    EXPECT_EQ(d.array(QStringLiteral("mixed")), json::Value::array({"a", 1}));
    EXPECT_EQ(d.array(QStringLiteral("text")), std::nullopt);
    EXPECT_EQ(d.array(QStringLiteral("dict")), std::nullopt);
}

TEST(UserDefaults, RemoveNullAndNonFinite) {
    defaults::MemoryUserDefaults d;
    EXPECT_FALSE(d.contains(key));
    d.set(key, 2.5);
    EXPECT_FALSE(d.set(key, std::nan("")));
    EXPECT_FALSE(d.set(key, -std::numeric_limits<double>::infinity()));
    // The check for finite numbers reaches into nested values: here the NaN sits in an object
    // inside an array.
    EXPECT_FALSE(d.set(key, json::Value::array({1, json::Value{{"x", std::nan("")}}})));
    EXPECT_EQ(d.doubleValue(key), 2.5);  // a refused value leaves the old one
    EXPECT_TRUE(d.contains(key));
    // Storing null removes the key, so contains() is false afterwards.
    d.set(key, json::Value(nullptr));
    EXPECT_FALSE(d.contains(key));
    d.set(key, "literal");  // a C string is text, not a bool
    EXPECT_EQ(d.string(key), QStringLiteral("literal"));
    d.remove(key);
    EXPECT_FALSE(d.contains(key));
    EXPECT_FALSE(d.object(key));
}

namespace {
struct KeyReader : observation::Dependent {
    int told = 0;
    void dependencyChanged() override { ++told; }
};
}  // namespace

TEST(UserDefaultsObservation, AViewReadingAKeyIsToldWhenThatKeyIsWrittenOrRemoved) {
    defaults::MemoryUserDefaults store;
    KeyReader reader;
    {
        // Reads made while this object lives are recorded for the reader. The scope closes before
        // the first write, so the notifications below show that the registration outlasts it.
        observation::Tracking tracking(&reader);
        (void)store.string(QStringLiteral("quenderhofs.site-theme.accent"));
        (void)store.contains(QStringLiteral("quenderhofs.site-theme.border-width"));
    }
    store.set(QStringLiteral("quenderhofs.cart"), QStringLiteral("[]"));  // a key it never read
    EXPECT_EQ(reader.told, 0);
    store.set(QStringLiteral("quenderhofs.site-theme.accent"), QStringLiteral("#112233"));
    EXPECT_EQ(reader.told, 1);
    store.set(QStringLiteral("quenderhofs.site-theme.border-width"), 3.0);
    store.remove(QStringLiteral("quenderhofs.site-theme.accent"));
    // One for the accent, one for the border width, one for the removal. The accent counts twice,
    // so being told once does not end the registration.
    EXPECT_EQ(reader.told, 3);
}
