#include "platform/json/salvage.h"
#include "platform/json/parse.h"
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace json {
namespace {

constexpr std::size_t nowhere = std::string_view::npos;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t skipSpaces(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at])) ++at;
    return at;
}

struct Member {
    std::string key;
    Value value;
};

// The member whose key opens at `at`, and where the "," or "}" after it stands.
std::optional<std::pair<Member, std::size_t>> memberAt(std::string_view text, std::size_t at) {
    std::optional<ValueAt> key = parseValueAt(text, at, 0);
    if (!key || !key->value.is_string() || text[key->next] != ':') return std::nullopt;
    // One level less: the member must also read back inside the object it is written into.
    std::optional<ValueAt> value = parseValueAt(text, key->next + 1, maxDepth - 1);
    if (!value || (text[value->next] != ',' && text[value->next] != '}')) return std::nullopt;
    return std::pair{Member{key->value.get<std::string>(), std::move(value->value)}, value->next};
}

// The next place from `from` on where a member can begin: a quote whose previous byte other than a space is
// "," or "{". (An escaped quote inside a string follows a backslash, so it is never one.)
std::size_t nextMemberPlace(std::string_view text, std::size_t from) {
    for (std::size_t at = from; at < text.size(); ++at) {
        if (text[at] != '"') continue;
        std::size_t before = at;
        while (before > 0 && isSpace(text[before - 1])) --before;
        if (before > 0 && (text[before - 1] == ',' || text[before - 1] == '{')) return at;
    }
    return nowhere;
}

// Members read one after another: the first one at `at`, each next one after the "," that ends the one before.
struct Reading {
    std::vector<Member> members;
    std::size_t stop = nowhere;  // where it stopped: at the "}" that closes it, or at what did not read
    bool closesTheText = false;  // stopped at a "}" with nothing but spaces after it
};

Reading readOnFrom(std::string_view text, std::size_t at, bool mayCloseAtOnce) {
    Reading reading;
    for (bool mayClose = mayCloseAtOnce;; mayClose = false) {
        at = skipSpaces(text, at);
        if (mayClose && at < text.size() && text[at] == '}') {
            reading.stop = at;
            break;
        }
        std::optional<std::pair<Member, std::size_t>> member;
        if (at < text.size() && text[at] == '"') member = memberAt(text, at);
        if (!member) {
            reading.stop = at;
            return reading;
        }
        reading.members.push_back(std::move(member->first));
        if (text[member->second] == '}') {
            reading.stop = member->second;
            break;
        }
        at = member->second + 1;
    }
    reading.closesTheText = skipSpaces(text, reading.stop + 1) == text.size();
    return reading;
}

}  // namespace

std::optional<Value> readableMembers(std::string_view text) {
    const std::size_t opening = skipSpaces(text, 0);
    const bool opensAnObject = opening < text.size() && text[opening] == '{';
    std::vector<Reading> readings;
    if (opensAnObject) readings.push_back(readOnFrom(text, opening + 1, true));
    std::size_t from = opensAnObject ? readings.back().stop : 0;
    while (!(!readings.empty() && readings.back().closesTheText) && from < text.size()) {
        const std::size_t place = nextMemberPlace(text, from + (readings.empty() ? 0 : 1));
        if (place == nowhere) break;
        readings.push_back(readOnFrom(text, place, false));
        from = readings.back().stop;
    }

    Value kept = Value::object();
    auto& members = kept.get_ref<Value::object_t&>();
    bool found = false;
    const auto keep = [&](Reading& reading, bool lastOfAKeyWins) {
        found = found || !reading.members.empty();
        Value::object_t own;
        for (Member& m : reading.members) {
            if (lastOfAKeyWins) {
                own.insert_or_assign(m.key, std::move(m.value));
            } else {
                own.try_emplace(m.key, std::move(m.value));
            }
        }
        for (auto& [key, value] : own) members.try_emplace(key, std::move(value));
    };
    // Straight from the opening "{", the members are the object's own, read as `parse` reads them: first of
    // a key wins. A reading that ran on to the final "}" after damage began inside the damaged member at worst,
    // so its nested members come before its own: last of a key wins.
    const bool startsClean = opensAnObject;
    if (startsClean) keep(readings.front(), false);
    if (readings.size() > (startsClean ? 1u : 0u) && readings.back().closesTheText) keep(readings.back(), true);
    for (std::size_t i = startsClean ? 1 : 0; i < readings.size(); ++i) {
        if (i + 1 == readings.size() && readings[i].closesTheText) continue;
        keep(readings[i], false);
    }
    if (!opensAnObject && !found) return std::nullopt;
    return kept;
}

}  // namespace json
