#include <gtest/gtest.h>
#include "platform/json/parse.h"
#include "platform/json/write.h"
#include <cmath>
#include <limits>

TEST(JsonWrite, NumbersAsThePhonePrintsThem) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {3.0, "3"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {100, "100"},
        {123.456, "123.456"},
        {760035900.123, "760035900.123"},
        {1e15, "1000000000000000"},
        {9007199254740992.0, "9007199254740992"},      // 2^53: last plain one
        {9007199254740994.0, "9.007199254740994e+15"},  // above 2^53: exponent form
        {1e16, "1e+16"},
        {1e21, "1e+21"},
        {1.5e300, "1.5e+300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {0.0001, "0.0001"},  // 1e-4 itself stays plain
        {0.000123, "0.000123"},
        {1e-5, "1e-05"},
        {-1.25e-7, "-1.25e-07"},
        {5e-324, "5e-324"},
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0 / 3.0, "0.3333333333333333"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::formatDouble(c.value), c.text);
        EXPECT_EQ(json::write(json::Value(c.value)), QByteArray(c.text));
        EXPECT_EQ(json::parse(c.text)->get<double>(), c.value) << c.text;  // and it reads back the same
    }
}

TEST(JsonWrite, IntegersStayIntegers) {
    EXPECT_EQ(json::write(json::Value(std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
    EXPECT_EQ(json::write(json::Value(std::numeric_limits<std::uint64_t>::max())), "18446744073709551615");
    EXPECT_EQ(json::write(json::Value(0)), "0");
}

TEST(JsonWrite, StringEscapes) {
    struct Case {
        std::string value;
        const char* text;
    };
    const Case cases[] = {
        {"a/b", R"("a\/b")"},
        {"\"\\", R"("\"\\")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"\x7f", "\"\x7f\""},                             // DEL raw
        {"\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\xa5\xaa", "\"\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\xa5\xaa\""},  // raw UTF-8, U+2028 too
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json::write(json::Value(c.value)), QByteArray(c.text));
        EXPECT_EQ(json::parse(c.text)->get<std::string>(), c.value);
    }
    EXPECT_EQ(json::write(json::Value::parse(R"({"a/b":"c"})")), QByteArray(R"({"a\/b":"c"})"));
}

TEST(JsonWrite, CompactStructure) {
    const auto v = json::Value::parse(R"({ "b" : [ 1 , true , null , { } , [ ] ] , "a" : "x" })");
    EXPECT_EQ(json::write(v), QByteArray(R"({"a":"x","b":[1,true,null,{},[]]})"));
}

TEST(JsonWrite, NonFiniteNumberWritesNothing) {
    json::Value v = {{"ok", 1}, {"bad", json::Value::array({1, std::nan("")})}};
    EXPECT_TRUE(json::write(v).isEmpty());
    std::string out = "stale";
    EXPECT_FALSE(json::writeTo(out, json::Value(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(out.empty());
}
