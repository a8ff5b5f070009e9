#include <gtest/gtest.h>
#include "platform/json/parse.h"

namespace {

json::Value expectParsed(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? *v : json::Value();
}

}  // namespace

TEST(JsonParse, RefusesWhatIsNotStrictJson) {
    const char* cases[] = {
        "",          " ",           "{} x",           "[1] [2]",        "[1,]",       R"({"a":1,})",
        "// c\n1",   "/* c */ 1",   "1 // c",         "NaN",            "Infinity",   "-Infinity",
        "01",        "-01",         "00",             "1.",             ".5",         "+1",
        "0x10",      "'a'",         "{a:1}",          R"("\x")",        "tru",        "nul",
        "\"\xff\"",  "\"\xc3\"",    R"("\ud800")",    "\"a\tb\"",       "1e400",      "-1e400",
        "1e-400",    "[1e-400]",    R"({"a":1 "b":2})", "[",            "{\"a\"}",    "\"unterminated",
    };
    for (const char* text : cases) EXPECT_FALSE(json::parse(text)) << "accepted: " << text;
}

TEST(JsonParse, AcceptsFragmentsAndEdgeNumbers) {
    EXPECT_EQ(expectParsed(" 1 \n"), json::Value(1));
    EXPECT_EQ(expectParsed(R"("x")"), json::Value("x"));
    EXPECT_TRUE(expectParsed("null").is_null());
    EXPECT_EQ(expectParsed("[]"), json::Value::array());
    EXPECT_TRUE(expectParsed("-0").is_number_integer());
    EXPECT_EQ(expectParsed("0.0e5").get<double>(), 0.0);  // zero written as zero is not an underflow
    EXPECT_GT(expectParsed("1e-310").get<double>(), 0.0);  // subnormal, still representable
    EXPECT_TRUE(expectParsed("18446744073709551615").is_number_unsigned());
    EXPECT_TRUE(expectParsed("18446744073709551616").is_number_float());
    EXPECT_EQ(expectParsed(R"("\u00e9\/")").get<std::string>(), "\xc3\xa9/");
}

TEST(JsonParse, RepeatedKeyKeepsItsFirstValue) {
    struct Case {
        const char* text;
        const char* expected;  // as nlohmann reads it (no repeated keys there)
    };
    const Case cases[] = {
        {R"({"a":1,"a":2})", R"({"a":1})"},
        {R"({"a":{"b":1},"a":2})", R"({"a":{"b":1}})"},
        {R"({"a":1,"a":{"x":[1,{"y":2}]},"b":3})", R"({"a":1,"b":3})"},
        {R"({"a":1,"a":[[],[{}]],"b":[1]})", R"({"a":1,"b":[1]})"},
        // Repeated keys inside the skipped value and inside kept nested objects.
        {R"({"a":1,"a":{"a":1,"a":2},"b":[{"c":1,"c":2}]})", R"({"a":1,"b":[{"c":1}]})"},
        {R"([{"k":"first","k":"second"},{"k":3}])", R"([{"k":"first"},{"k":3}])"},
        {R"({"o":{"p":null,"p":true,"q":[1,{"r":1,"r":2}]}})", R"({"o":{"p":null,"q":[1,{"r":1}]}})"},
    };
    for (const Case& c : cases) EXPECT_EQ(expectParsed(c.text), json::Value::parse(c.expected)) << c.text;
}

TEST(JsonParse, BuildsTheSameDocumentAsNlohmann) {
    const char* text = R"({"items":[{"id":"a","price":1295,"n":-3,"f":2.5,"big":18446744073709551615,
        "tags":["x","y"],"groups":[{"options":[{"id":"o1"},{"id":"o2","extra":[[],[[1]],{}]}]}],"none":null,
        "t":true,"e":{}},[],[[[]]]],"last":"\u2028"})";
    EXPECT_EQ(expectParsed(text), json::Value::parse(text));
}

TEST(JsonParse, NestingDepthIsBounded) {
    const auto nested = [](int depth, const std::string& open, const std::string& close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    EXPECT_TRUE(json::parse(nested(512, "[", "]")));
    EXPECT_FALSE(json::parse(nested(513, "[", "]")));
    EXPECT_TRUE(json::parse(nested(512, "{\"a\":", "}")));
    EXPECT_FALSE(json::parse(nested(513, "{\"a\":", "}")));
    EXPECT_FALSE(json::parse(nested(100000, "[", "]")));
    // Also inside the skipped value of a repeated key.
    EXPECT_FALSE(json::parse("{\"a\":1,\"a\":" + nested(512, "[", "]") + "}"));
    EXPECT_TRUE(json::parse("{\"a\":1,\"a\":" + nested(511, "[", "]") + "}"));
}

// The lexer underneath ends its input at a NUL byte; the whole text must still be one document.
TEST(JsonParse, RefusesANulByteAnywhere) {
    using namespace std::string_view_literals;
    const std::string_view cases[] = {
        "{}\0"sv, "{}\0garbage"sv, "{}\0{\"a\":1}"sv, "[1]\0]"sv, "\0"sv, "\0{}"sv, "\"a\0b\""sv, "1\0"sv,
        "{\"a\":1}\n\0\xff\xfe"sv,
    };
    for (const std::string_view text : cases)
        EXPECT_FALSE(json::parse(text)) << "accepted a NUL at " << text.find('\0') << " of " << text.size();
    const QByteArray bytes("{\"a\":1}\0tail", 12);
    EXPECT_FALSE(json::parse(bytes));
}

TEST(JsonParseValueAt, ReadsOneValueAndFindsTheOneByteTokenAfterIt) {
    using namespace std::string_view_literals;
    struct Case {
        std::string_view text;
        std::size_t from;
        std::size_t depthLimit;
        const char* value;  // nullptr: nothing
        std::size_t next;
    };
    const Case cases[] = {
        {"1,", 0, 8, "1", 1},
        {"x: 12 ,", 2, 8, "12", 6},
        {R"({"k" :)", 1, 0, R"("k")", 5},
        {R"([{"a":[1]},2]})", 0, 8, R"([{"a":[1]},2])", 13},
        {R"({"a":1,"a":2}])", 0, 8, R"({"a":1})", 13},  // the first of repeated keys, as parse keeps
        {"1 x", 0, 8, "1", 2},                           // a bad one-byte token is still where it stands
        {"[[1]],", 0, 2, "[[1]]", 5},
        {"[[1]],", 0, 1, nullptr, 0},  // deeper than allowed
        {"1 tru,", 0, 8, nullptr, 0},  // the "," ends a bad token, not the value
        {"1 -,", 0, 8, nullptr, 0},
        {R"("a" "b")", 0, 8, nullptr, 0},
        {"12", 0, 8, nullptr, 0},  // nothing after it
        {"1 \0,"sv, 0, 8, nullptr, 0},  // a NUL ends the text for the parser
        {"[1,", 0, 8, nullptr, 0},
        {"NaN,", 0, 8, nullptr, 0},
        {"1e-400,", 0, 8, nullptr, 0},
        {"1,", 2, 8, nullptr, 0},
    };
    for (const Case& c : cases) {
        const std::optional<json::ValueAt> at = json::parseValueAt(c.text, c.from, c.depthLimit);
        if (!c.value) {
            EXPECT_FALSE(at) << c.text;
            continue;
        }
        ASSERT_TRUE(at) << c.text;
        EXPECT_EQ(at->value, json::Value::parse(c.value)) << c.text;
        EXPECT_EQ(at->next, c.next) << c.text;
    }
}
