#include <gtest/gtest.h>
#include "platform/json/parse.h"
#include "platform/json/write.h"
#include <bit>
#include <cmath>
#include <random>

namespace {

// Random documents with every value kind, awkward strings (controls, "/", quotes, multi-byte UTF-8) and
// doubles from random bit patterns; seeded, so every run checks the same documents.
class DocumentMaker {
public:
    explicit DocumentMaker(std::uint32_t seed) : rng_(seed) {}

    json::Value make(int depth) {
        if (depth > 0 && pick(3) != 0) return pick(2) ? makeArray(depth) : makeObject(depth);
        switch (pick(7)) {
        case 0: return nullptr;
        case 1: return pick(2) == 1;
        case 2: return static_cast<std::int64_t>(rng_()) * (pick(2) ? 1 : -1);
        case 3: return std::numeric_limits<std::uint64_t>::max() - pick(1000);
        case 4: return randomDouble();
        case 5: return static_cast<double>(static_cast<std::int64_t>(rng_() % 100000) - 50000) / 8;
        default: return randomString();
        }
    }

private:
    json::Value makeArray(int depth) {
        json::Value array = json::Value::array();
        for (int n = pick(6); n > 0; --n) array.push_back(make(depth - 1));
        return array;
    }

    json::Value makeObject(int depth) {
        json::Value object = json::Value::object();
        for (int n = pick(6); n > 0; --n) object[randomString()] = make(depth - 1);
        return object;
    }

    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

    double randomDouble() {
        for (;;) {
            const double d = std::bit_cast<double>(rng_());
            if (std::isfinite(d)) return d;
        }
    }

    std::string randomString() {
        static const char* pieces[] = {"a", "Z", "/", "\\", "\"", "\n", "\t", "\x01", "\x1f", "\x7f", " ",
                                       "\xc3\xa9", "\xe2\x80\xa8", "\xf0\x9f\xa5\xaa", "0", "{", "]", ":"};
        std::string s;
        for (int n = pick(6); n > 0; --n) s += pieces[pick(std::size(pieces))];
        return s;
    }

    std::mt19937_64 rng_;
};

}  // namespace

TEST(JsonRoundTrip, WrittenTextParsesBackToTheSameDocument) {
    DocumentMaker maker(20250131);
    for (int i = 0; i < 500; ++i) {
        const json::Value doc = maker.make(5);
        const QByteArray text = json::write(doc);
        ASSERT_FALSE(text.isEmpty());
        const auto back = json::parse(text);
        ASSERT_TRUE(back) << text.constData();
        EXPECT_EQ(*back, doc) << text.constData();
        // And our parser builds what nlohmann's own builds from the same text.
        EXPECT_EQ(*back, json::Value::parse(text.constData())) << text.constData();
    }
}
