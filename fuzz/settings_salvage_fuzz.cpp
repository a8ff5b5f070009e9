// The settings salvage: the input makes a settings file (members of every kind, nested keys that repeat
// top-level ones, spaces where hand edits put them) and damages it once, as a disk or a cut-off write does: one
// byte changed, inserted or removed, or the rest of the file cut off. Reading the damaged file as the app
// reads it, every member intact in it must come back with its value.
//
// A member is intact when the damage touched neither its text nor the "{" or "," before it nor the "," or "}"
// after it (with the spaces between). The keys differ from each other in more than one byte, so the damage
// cannot turn one key into another.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/json/parse.h"
#include "platform/json/salvage.h"
#include "platform/json/write.h"

namespace {

const char* const keys[] = {"alerts",    "border", "cart",      "favorites",    "orders",  "snapshot",
                            "token",     "usuals", "slash/key", "quote\"key",   "tab\tkey", "caf\xc3\xa9 menu",
                            "$data",     "$object", ""};
// Whole characters, so every string is valid UTF-8; the JSON punctuation among them must not confuse anything.
const char* const characters[] = {"a", "Z", "0", " ", "\"", "\\", "/", ",", ":", "{", "}", "[", "]",
                                  "\n", "\x01", "\xc3\xa9", "\xf0\x9f\xa5\xaa", "\xe2\x80\xa8"};
const char* const spaces[] = {"", "", "", " ", "\n  ", "\t"};

std::string pick(FuzzedDataProvider& in, const auto& from) {
    return from[in.ConsumeIntegralInRange<std::size_t>(0, std::size(from) - 1)];
}

json::Value makeValue(FuzzedDataProvider& in, int depth) {
    const int kinds = depth < 3 ? 8 : 5;
    switch (in.ConsumeIntegralInRange(0, kinds - 1)) {
    case 0: return in.ConsumeBool();
    case 1: return in.ConsumeIntegral<std::int64_t>();
    case 2: return in.ConsumeFloatingPointInRange<double>(-1e300, 1e300);
    case 3: {
        std::string text;
        for (int n = in.ConsumeIntegralInRange(0, 8); n > 0; --n) text += pick(in, characters);
        return text;
    }
    case 4: return json::Value{{"$data", "W3siaWQiOiJBIn1d"}};
    case 5: {
        json::Value array = json::Value::array();
        for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n) array.push_back(makeValue(in, depth + 1));
        return array;
    }
    default: {
        json::Value object = json::Value::object();
        for (int n = in.ConsumeIntegralInRange(0, 4); n > 0; --n) object[pick(in, keys)] = makeValue(in, depth + 1);
        return object;
    }
    }
}

struct Member {
    std::string key;
    json::Value value;
    std::size_t before = 0, after = 0;  // where the "{" or "," before it and the "," or "}" after it stand
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    json::Value original = json::Value::object();
    for (int n = in.ConsumeIntegralInRange(1, 8); n > 0; --n) original[pick(in, keys)] = makeValue(in, 1);

    // The file, written member by member so that each one's place is known.
    std::string text = pick(in, spaces) + "{";
    std::vector<Member> members;
    for (const auto& [key, value] : original.items()) {
        if (!members.empty()) {
            members.back().after = text.size();
            text += ",";
        }
        Member member{key, value, text.size() - 1};
        std::string keyText, valueText;
        if (!json::writeTo(keyText, json::Value(key)) || !json::writeTo(valueText, value)) return 0;
        text += pick(in, spaces) + keyText + pick(in, spaces) + ":" + pick(in, spaces) + valueText + pick(in, spaces);
        members.push_back(std::move(member));
    }
    members.back().after = text.size();
    text += "}" + pick(in, spaces);

    // One damage, and which members it leaves intact.
    const std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, text.size() - 1);
    std::vector<bool> intact(members.size());
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:  // a byte changed
        text[at] = static_cast<char>(in.ConsumeIntegral<std::uint8_t>());
        for (std::size_t i = 0; i < members.size(); ++i) intact[i] = at < members[i].before || at > members[i].after;
        break;
    case 1:  // a byte removed
        text.erase(at, 1);
        for (std::size_t i = 0; i < members.size(); ++i) intact[i] = at < members[i].before || at > members[i].after;
        break;
    case 2:  // a byte inserted before `at`
        text.insert(at, 1, static_cast<char>(in.ConsumeIntegral<std::uint8_t>()));
        for (std::size_t i = 0; i < members.size(); ++i) intact[i] = at <= members[i].before || at > members[i].after;
        break;
    default:  // the rest cut off
        text.resize(at);
        for (std::size_t i = 0; i < members.size(); ++i) intact[i] = members[i].after < at;
    }

    std::optional<json::Value> read = json::parse(text);
    if (!read || !read->is_object()) read = json::readableMembers(text);
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!intact[i]) continue;
        if (!read) __builtin_trap();
        const auto it = read->find(members[i].key);
        if (it == read->end() || *it != members[i].value) __builtin_trap();
    }
    return 0;
}
