#include <gtest/gtest.h>
#include "platform/json/parse.h"
#include "platform/json/salvage.h"
#include <string>

TEST(JsonReadableMembers, KeepsEveryMemberThatReadsOnItsOwn) {
    using namespace std::string_view_literals;
    const std::string deep600 = std::string(600, '[') + std::string(600, ']');
    const std::string deep511 = std::string(511, '[') + std::string(511, ']');
    const std::string deep512 = std::string(512, '[') + std::string(512, ']');
    struct Case {
        std::string text;
        const char* expected;
    };
    const Case cases[] = {
        {R"({"a":1,"nan":NaN,"c":"x"})", R"({"a":1,"c":"x"})"},
        {R"({"a":1,"deep":)" + deep600 + R"(,"c":[2]})", R"({"a":1,"c":[2]})"},
        {"{\"a\":1,\"utf8\":\"\xff\xfe\",\"\xc3\":2,\"c\":{\"d\":null}}", R"({"a":1,"c":{"d":null}})"},
        {std::string("{\"a\":1}\0garbage"sv), R"({"a":1})"},
        {R"({"a":1} {})", R"({"a":1})"},
        // Cut short: only members closed by "," or "}" count.
        {R"({"a":1,"b":2)", R"({"a":1})"},
        {R"({"a":1,"b":"unterminated)", R"({"a":1})"},
        {R"({"a":1,"b")", R"({"a":1})"},
        // Brackets, commas and braces inside strings do not end anything.
        {R"({"a":"},{[","b":NaN,"c":{"d":"]}\"{"}} x)", R"({"a":"},{[","c":{"d":"]}\"{"}})"},
        // Mismatched brackets stay inside the one member they spoil.
        {R"({"a":[1,}],"b":2,"c":{]}} x)", R"({"b":2})"},
        // The structure breaks off: reading goes on at the next member after a "," or "{".
        {R"({"a":1,oops,"c":2} x)", R"({"a":1,"c":2})"},
        // "c" has lost the "," before it, so nothing says a member begins there.
        {R"({"a":1 "c":2})", R"({})"},
        {R"({"a":1,"a":2,"b":3,} x)", R"({"a":1,"b":3})"},
        {R"( { } trailing)", R"({})"},
        // A member must read back inside its object: one level less than a whole document may hold.
        {R"({"ok":)" + deep511 + R"(,"too deep":)" + deep512 + "} x", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(json::parse(c.text)) << c.text;
        const std::optional<json::Value> members = json::readableMembers(c.text);
        ASSERT_TRUE(members) << c.text;
        if (c.expected) {
            EXPECT_EQ(*members, json::Value::parse(c.expected)) << c.text;
        } else {
            EXPECT_TRUE(members->contains("ok"));
            EXPECT_FALSE(members->contains("too deep"));
            // What was kept reads back as one document.
            EXPECT_TRUE(json::parse(members->dump()));
        }
    }
}

TEST(JsonReadableMembers, NothingWhenTheTextDoesNotOpenAnObject) {
    for (const char* text : {"", "   ", "[1,2]", "\"text\"", "not json{", "nul", "1 [\"a\",\"b\"]"})
        EXPECT_FALSE(json::readableMembers(text)) << text;
    // A damaged opening brace is damage like any other: the members after it still count.
    EXPECT_EQ(json::readableMembers(R"(1 {"a":1})"), json::Value::parse(R"({"a":1})"));
    EXPECT_EQ(json::readableMembers(R"(X"a":1,"b":2})"), json::Value::parse(R"({"b":2})"));
}

// A broken member no longer ends the salvage: the reading picks up at the next member and goes on.
TEST(JsonReadableMembers, GoesOnAfterABrokenMember) {
    const std::string six = R"("b":2,"c":"three","d":[4],"e":{"$data":"NQ=="},"f":true,"g":-7.5})";
    const std::string sixRead = "{" + six;
    struct Case {
        const char* what;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {"an array cut open", R"({"aaa.first":[1,2,)" + six, sixRead},
        {"an unterminated string", R"({"a":"open,)" + six, sixRead},
        {"a lost colon", R"({"a" 1,)" + six, sixRead},
        {"a closing brace too early", R"({"a":1},)" + six, R"({"a":1,)" + six},
        {"damage in the middle", R"({"a":1,"x":[}],"b":2})", R"({"a":1,"b":2})"},
        {"two damaged places", R"({"a":1,"x":{,"b":2,"y":tru,"c":3})", R"({"a":1,"b":2,"c":3})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(json::parse(c.text));
        EXPECT_EQ(json::readableMembers(c.text), json::Value::parse(c.expected));
    }
}

// Picking up inside a damaged member can find its nested members; they never stand in for the object's own.
TEST(JsonReadableMembers, NestedMembersFoundAfterDamageNeverReplaceTheObjectsOwn) {
    struct Case {
        const char* what;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        // The damaged "m" lost its closing brace: reading on from its nested "k" runs to the end of the object.
        {"nested key before the top-level one", R"({"m":{"k":1,"j":2 ,"n":3,"k":4})", R"({"k":4,"j":2,"n":3})"},
        {"nested key after a top-level one", R"({"k":4,"m":{"k":1,"j":2 ,"n":3})", R"({"k":4,"j":2,"n":3})"},
        {"nested key in a reading that ends early", R"({"m":[{"k":1}},"k":4})", R"({"k":4})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(json::parse(c.text));
        EXPECT_EQ(json::readableMembers(c.text), json::Value::parse(c.expected));
    }
}
