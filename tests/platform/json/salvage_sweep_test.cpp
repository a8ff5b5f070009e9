// Every single-byte damage and every truncation of one small settings file: each byte set to each of the other
// 255 values, each byte removed, the file cut after each byte. No intact member is ever lost.
#include <gtest/gtest.h>
#include "platform/json/parse.h"
#include "platform/json/salvage.h"
#include "platform/json/write.h"
#include <string>
#include <vector>

namespace {

// A small settings file as the app writes it (compact, keys in byte order, data and dictionaries wrapped), with
// short keys so that the sweep stays quick. The keys differ from each other in more than one byte, so no single
// change turns one into another. The nested keys of "snapshot" repeat a top-level key before it and one after
// it: a salvage that took a nested member for a top-level one would show there.
json::Value sweptSettings() {
    return json::Value::parse(R"({
        "alerts": true,
        "border": 1.5,
        "cart": {"$data": "W3siaWQiOiJBIn1d"},
        "favorites": ["reuben", "club \"deluxe\" / rye", "caf\u00e9"],
        "orders": {"$data": "W10="},
        "snapshot": {"$object": {"cart": [1, {"a": [2]}], "token": -9}},
        "token": "9f86d0"
    })");
}

// Where each member of the original text stands: from the opening quote of its key to the end of its value.
struct Span {
    std::string key;
    std::size_t begin = 0, end = 0;
};

std::vector<Span> memberSpans(const std::string& text, const json::Value& members) {
    std::vector<Span> spans;
    for (const auto& [key, value] : members.items()) {
        std::string member;
        json::writeTo(member, json::Value::object({{key, value}}));
        member = member.substr(1, member.size() - 2);  // "key":value, as it stands inside the object
        const std::size_t at = text.find(member);
        spans.push_back({key, at, at + member.size()});
    }
    return spans;
}

// What the settings file reads as: the whole object when it reads strictly, else what the salvage keeps.
json::Value readSettings(const std::string& text) {
    if (const std::optional<json::Value> whole = json::parse(text); whole && whole->is_object()) return *whole;
    return json::readableMembers(text).value_or(json::Value::object());
}

// The sweep is split by byte position into shards that run side by side.
constexpr int shards = 8;
class JsonSalvageSweep : public ::testing::TestWithParam<int> {};

}  // namespace

// A member is intact in a damaged file when the damage touched none of its bytes (key, colon and value) and
// neither of the two bytes that frame it: the "{" or "," before it and the "," or "}" after it. After a
// truncation that is every member whose closing "," or "}" is still there; a member cut anywhere, even after
// its last byte, may have been cut short.
TEST_P(JsonSalvageSweep, NoIntactMemberIsLostToAnySingleByteDamageOrTruncation) {
    const json::Value original = sweptSettings();
    std::string text;
    ASSERT_TRUE(json::writeTo(text, original));
    const std::vector<Span> spans = memberSpans(text, original);
    ASSERT_EQ(spans.size(), 7u);
    for (const Span& s : spans) ASSERT_NE(s.begin, std::string::npos) << s.key;

    std::size_t damaged = 0, losing = 0, lostMembers = 0;
    std::string firstFailure;
    auto check = [&](const std::string& damagedText, auto intact, auto describe) {
        ++damaged;
        const json::Value read = readSettings(damagedText);
        std::size_t lost = 0;
        for (const Span& s : spans) {
            if (!intact(s)) continue;
            const auto it = read.find(s.key);
            if (it == read.end() || *it != original.at(s.key)) ++lost;
        }
        if (lost == 0) return;
        ++losing;
        lostMembers += lost;
        if (firstFailure.empty()) firstFailure = describe() + ": " + damagedText;
    };
    const auto framedBy = [](std::size_t at) {
        return [at](const Span& s) { return at + 1 < s.begin || at > s.end; };
    };
    std::string changed = text;
    for (std::size_t at = static_cast<std::size_t>(GetParam()); at < text.size(); at += shards) {
        for (int byte = 0; byte < 256; ++byte) {
            if (static_cast<char>(byte) == text[at]) continue;
            changed[at] = static_cast<char>(byte);
            check(changed, framedBy(at),
                  [&] { return "byte " + std::to_string(at) + " set to " + std::to_string(byte); });
        }
        changed[at] = text[at];
        const std::string removed = std::string(text).erase(at, 1);
        check(removed, framedBy(at), [&] { return "byte " + std::to_string(at) + " removed"; });
        check(text.substr(0, at), [at](const Span& s) { return s.end < at; },
              [&] { return "cut at " + std::to_string(at); });
    }
    EXPECT_EQ(losing, 0u) << losing << " of " << damaged << " damaged files lost " << lostMembers
                          << " intact members; the first: " << firstFailure;
}

INSTANTIATE_TEST_SUITE_P(Positions, JsonSalvageSweep, ::testing::Range(0, shards));
