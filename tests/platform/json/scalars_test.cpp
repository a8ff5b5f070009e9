#include <gtest/gtest.h>
#include "platform/json/parse.h"
#include "platform/json/scalars.h"

namespace {

// Reads `text` as a T; nullopt when the value is refused.
template <class T>
std::optional<T> readText(const char* text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? json::as<T>(*v) : std::nullopt;
}

template <class T>
struct Accepted {
    const char* text;
    T expected;
};

template <class T>
void expectTable(std::initializer_list<Accepted<T>> accepted, std::initializer_list<const char*> refused) {
    for (const auto& c : accepted) EXPECT_EQ(readText<T>(c.text), std::optional<T>(c.expected)) << c.text;
    for (const char* text : refused) EXPECT_EQ(readText<T>(text), std::nullopt) << "accepted: " << text;
}

}  // namespace

TEST(JsonScalars, Int64) {
    expectTable<std::int64_t>(
        {{"0", 0},
         {"-0", 0},
         {"42", 42},
         {"9223372036854775807", INT64_MAX},
         {"-9223372036854775808", INT64_MIN},
         {"1.0", 1},
         {"1e2", 100},
         {"-2.0", -2},
         {"-0.0", 0},
         {"9007199254740992.0", 9007199254740992},
         {"-9007199254740992e0", -9007199254740992}},
        {"1.5", "-0.5", "1e-2", "9223372036854775808", "18446744073709551615", "-9223372036854775809", "1e17",
         "9007199254740994.0", "\"1\"", "true", "false", "null", "[1]", "{}"});
}

TEST(JsonScalars, Int) {
    expectTable<int>({{"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1}, {"3.0", 3}},
                     {"2147483648", "-2147483649", "4294967296", "2.5", "\"3\""});
}

TEST(JsonScalars, DoubleBoolStringAndDate) {
    expectTable<double>({{"1.5", 1.5}, {"1", 1.0}, {"-7", -7.0}, {"1e300", 1e300}, {"18446744073709551615", 18446744073709551615.0}},
                        {"\"1.5\"", "true", "null", "[]"});
    expectTable<bool>({{"true", true}, {"false", false}}, {"0", "1", "\"true\"", "null", "[]"});
    expectTable<QString>({{R"("a")", QStringLiteral("a")}, {R"("")", QString()}, {R"("\u00e9")", QStringLiteral("\u00e9")}},
                         {"1", "true", "null", "[\"a\"]", "{}"});
    expectTable<Date>({{"760035900.123", Date{760035900.123}}, {"0", Date{0}}, {"-5", Date{-5}}},
                      {R"("2025-01-31T17:05:00Z")", "null", "true"});
}

TEST(JsonScalars, UuidInTheStoredFormOnly) {
    const QUuid id = QUuid::fromString(QStringLiteral("{e621e1f8-c36c-495a-93fc-0c247a3e6e5f}"));
    expectTable<QUuid>({{R"("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")", id},
                        {R"("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")", id},
                        {R"("e621E1F8-c36c-495A-93fc-0C247A3E6E5F")", id}},
                       {R"("{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}")", R"("E621E1F8C36C495A93FC0C247A3E6E5F")",
                        R"("E621E1F8-C36C-495A-93FC-0C247A3E6E5")", R"("E621E1F8-C36C-495A-93FC-0C247A3E6E5F0")",
                        R"("E621E1F8C-36C-495A-93FC-0C247A3E6E5F")", R"("G621E1F8-C36C-495A-93FC-0C247A3E6E5F")",
                        R"(" E621E1F8-C36C-495A-93FC-0C247A3E6E5F")", R"("")", "1", "null"});
    EXPECT_EQ(json::uuidString(id), QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    EXPECT_EQ(json::toJson(id), json::Value("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
}

TEST(JsonScalars, DataIsStrictPaddedBase64) {
    expectTable<QByteArray>({{R"("aGk=")", QByteArray("hi")},
                             {R"("aGVsbG8=")", QByteArray("hello")},
                             {R"("aGVs")", QByteArray("hel")},
                             {R"("")", QByteArray()},
                             {R"("AP8gaGk=")", QByteArray("\x00\xff hi", 5)},
                             {R"("+/+/")", QByteArray("\xfb\xff\xbf")}},
                            {R"("aGk")", R"("aG k=")", R"("aGk=\n")", R"("-_8=")", R"("a===")", R"("====")",
                             R"("aGk=aGk=")", R"("aG=k")", R"("aGk*")", "1", "null"});
    EXPECT_EQ(json::toJson(QByteArray("hi")), json::Value("aGk="));
}

TEST(JsonScalars, ArraysAreAllOrNothing) {
    QStringList list{QStringLiteral("kept")};
    EXPECT_FALSE(json::read(json::Value::parse(R"(["a",1])"), list));
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});  // untouched on failure
    EXPECT_TRUE(json::read(json::Value::parse(R"(["a","b"])"), list));
    EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_FALSE(json::read(json::Value::parse(R"("a")"), list));

    expectTable<std::vector<std::int64_t>>({{"[1,2.0,-3]", {1, 2, -3}}, {"[]", {}}},
                                           {"[1,1.5]", "[1,\"2\"]", "[null]", "1", "{}"});
    expectTable<std::vector<QUuid>>({{R"(["e621e1f8-c36c-495a-93fc-0c247a3e6e5f"])",
                                      {QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"))}}},
                                     {R"(["e621e1f8-c36c-495a-93fc-0c247a3e6e5f","x"])"});
}
