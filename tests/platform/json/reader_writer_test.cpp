#include <gtest/gtest.h>
#include "platform/json/json.h"

namespace {

struct Option {
    QString id;
    std::int64_t priceCents = 0;
    bool operator==(const Option&) const = default;
};

std::optional<Option> decodeOption(const json::Value& v) {
    json::Reader r(v);
    Option o;
    r.required("id", o.id);
    r.withDefault("priceCents", o.priceCents, 0);
    if (!r.ok()) return std::nullopt;
    return o;
}

json::Value encode(const Option& o) {
    json::Writer w;
    w.set("id", o.id);
    w.set("priceCents", o.priceCents);
    return std::move(w).take();
}

// A record with a member of every supported kind, read and written the way the app's stored records are.
struct Record {
    QUuid id;
    QString name;
    std::int64_t unitPriceCents = 0;
    int quantity = 1;
    double weight = 0;
    bool vegetarian = false;
    Date createdAt;
    QByteArray token;
    QStringList tags;
    std::vector<Option> options;
    std::optional<bool> pricingResolved;
    std::optional<QString> note;
    std::optional<Date> readyAt;
    bool operator==(const Record&) const = default;
};

std::optional<Record> decodeRecord(const json::Value& v) {
    json::Reader r(v);
    Record rec;
    r.required("id", rec.id);
    r.required("name", rec.name);
    r.required("unitPriceCents", rec.unitPriceCents);
    r.withDefault("quantity", rec.quantity, 1);
    r.required("weight", rec.weight);
    r.required("vegetarian", rec.vegetarian);
    r.required("createdAt", rec.createdAt);
    r.required("token", rec.token);
    r.required("tags", rec.tags);
    r.required("options", rec.options, decodeOption);
    r.optional("pricingResolved", rec.pricingResolved);
    r.optional("note", rec.note);
    r.optional("readyAt", rec.readyAt);
    if (!r.ok()) return std::nullopt;
    return rec;
}

json::Value encode(const Record& rec) {
    json::Writer w;
    w.set("id", rec.id);
    w.set("name", rec.name);
    w.set("unitPriceCents", rec.unitPriceCents);
    w.set("quantity", rec.quantity);
    w.set("weight", rec.weight);
    w.set("vegetarian", rec.vegetarian);
    w.set("createdAt", rec.createdAt);
    w.set("token", rec.token);
    w.set("tags", rec.tags);
    w.set("options", rec.options);
    w.setIfPresent("pricingResolved", rec.pricingResolved);
    w.setIfPresent("note", rec.note);
    w.setIfPresent("readyAt", rec.readyAt);
    return std::move(w).take();
}

Record sampleRecord() {
    Record rec;
    rec.id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
    rec.name = QStringLiteral("Reuben / rye \u00e9");
    rec.unitPriceCents = 1295;
    rec.quantity = 2;
    rec.weight = 0.1;
    rec.vegetarian = true;
    rec.createdAt = Date{760035900.123};
    rec.token = QByteArray("\x00\xff hi", 5);
    rec.tags = {QStringLiteral("hot"), QStringLiteral("new")};
    rec.options = {{QStringLiteral("swiss"), 0}, {QStringLiteral("extra-meat"), 300}};
    rec.pricingResolved = false;
    return rec;
}

}  // namespace

TEST(JsonRecord, RoundTripsThroughTextAndLeavesAbsentOptionalsOut) {
    const Record rec = sampleRecord();
    const QByteArray text = json::write(encode(rec));
    EXPECT_EQ(text,
              QByteArray(R"({"createdAt":760035900.123,"id":"E621E1F8-C36C-495A-93FC-0C247A3E6E5F",)"
                         R"("name":"Reuben \/ rye )"
                         "\xc3\xa9"
                         R"(","options":[{"id":"swiss","priceCents":0},{"id":"extra-meat","priceCents":300}],)"
                         R"("pricingResolved":false,"quantity":2,"tags":["hot","new"],"token":"AP8gaGk=",)"
                         R"("unitPriceCents":1295,"vegetarian":true,"weight":0.1})"));
    auto back = json::decodeDocument(text, decodeRecord);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, rec);
}

TEST(JsonReader, AbsentNullWrongTypeAndPresentPerRule) {
    // What each rule makes of the member "q" (an int; default 7) in four documents.
    struct Case {
        const char* document;
        bool requiredOk;
        bool optionalOk;
        std::optional<int> optionalValue;
        bool defaultOk;
        int defaultValue;
    };
    const Case cases[] = {
        {R"({"other":1})", false, true, std::nullopt, true, 7},
        {R"({"q":null})", false, true, std::nullopt, true, 7},
        {R"({"q":"3"})", false, false, std::nullopt, false, 0},
        {R"({"q":1.5})", false, false, std::nullopt, false, 0},
        {R"({"q":3})", true, true, 3, true, 3},
    };
    for (const Case& c : cases) {
        const auto v = json::Value::parse(c.document);
        int required = 0;
        EXPECT_EQ(json::Reader(v).required("q", required).ok(), c.requiredOk) << c.document;
        std::optional<int> optional = 99;  // a stale value must not survive an absent key
        json::Reader optionalReader(v);
        EXPECT_EQ(optionalReader.optional("q", optional).ok(), c.optionalOk) << c.document;
        if (c.optionalOk) {
            EXPECT_EQ(optional, c.optionalValue) << c.document;
        }
        int withDefault = 0;
        json::Reader defaultReader(v);
        EXPECT_EQ(defaultReader.withDefault("q", withDefault, 7).ok(), c.defaultOk) << c.document;
        EXPECT_EQ(withDefault, c.defaultValue) << c.document;
    }
}

TEST(JsonReader, FirstViolationStopsTheReader) {
    const auto v = json::Value::parse(R"({"a":"x","b":true,"c":5})");
    json::Reader r(v);
    QString a;
    int b = 0;
    int c = 0;
    r.required("a", a).required("b", b).required("c", c).required("missing", c);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "b: wrong type");
    EXPECT_EQ(c, 0);  // nothing is read after the first violation
    EXPECT_EQ(r.find("c"), nullptr);

    for (const char* notObject : {"[]", "1", "null", R"("{}")"}) {
        const auto value = json::Value::parse(notObject);
        json::Reader top(value);
        EXPECT_FALSE(top.ok()) << notObject;
        EXPECT_EQ(top.error(), "not an object");
    }

    json::Reader custom(v);
    custom.fail("c", "unknown status");
    custom.fail("a", "later");
    EXPECT_EQ(custom.error(), "c: unknown status");
}

TEST(JsonReader, NestedAndListDecodersAreAllOrNothing) {
    const auto good = json::Value::parse(R"({"one":{"id":"a"},"list":[{"id":"a"},{"id":"b","priceCents":5}]})");
    Option one;
    std::vector<Option> list;
    QList<Option> qlist;
    EXPECT_TRUE(json::Reader(good).required("one", one, decodeOption).required("list", list, decodeOption)
                    .required("list", qlist, decodeOption).ok());
    EXPECT_EQ(one, (Option{QStringLiteral("a"), 0}));
    EXPECT_EQ(list, (std::vector<Option>{{QStringLiteral("a"), 0}, {QStringLiteral("b"), 5}}));
    EXPECT_EQ(qlist.size(), 2);

    for (const char* bad : {R"({"list":[{"id":"a"},{"priceCents":5}]})", R"({"list":[{"id":"a"},null]})",
                            R"({"list":{"id":"a"}})", R"({"list":[{"id":"a"},{"id":"b","priceCents":"5"}]})"}) {
        std::vector<Option> out{{QStringLiteral("kept"), 1}};
        const auto document = json::Value::parse(bad);
        EXPECT_FALSE(json::Reader(document).required("list", out, decodeOption).ok()) << bad;
        EXPECT_EQ(out.size(), 1u) << bad;
    }

    std::optional<std::vector<Option>> maybe;
    std::vector<Option> defaulted{{QStringLiteral("stale"), 0}};
    const auto empty = json::Value::parse(R"({"list":null})");
    EXPECT_TRUE(json::Reader(empty).optional("list", maybe, decodeOption).withDefault("list", defaulted, {}, decodeOption).ok());
    EXPECT_FALSE(maybe);
    EXPECT_TRUE(defaulted.empty());
}

TEST(JsonReader, TopLevelArrayIsAllOrNothing) {
    EXPECT_EQ(json::decodeArray(json::Value::parse(R"([{"id":"a"},{"id":"b"}])"), decodeOption)->size(), 2u);
    EXPECT_TRUE(json::decodeArray(json::Value::parse("[]"), decodeOption)->empty());
    EXPECT_FALSE(json::decodeArray(json::Value::parse(R"([{"id":"a"},{"id":2}])"), decodeOption));
    EXPECT_FALSE(json::decodeArray(json::Value::parse(R"({"id":"a"})"), decodeOption));
    EXPECT_FALSE(json::decodeDocument(QByteArrayView("[{\"id\":\"a\"}] trailing"), [](const json::Value& v) {
        return json::decodeArray(v, decodeOption);
    }));
}

TEST(JsonRecord, OneBadMemberFailsTheWholeRecord) {
    const json::Value good = encode(sampleRecord());
    ASSERT_TRUE(decodeRecord(good));
    // Unknown keys are ignored.
    json::Value extra = good;
    extra["unknown"] = json::Value::array({1, 2});
    EXPECT_TRUE(decodeRecord(extra));
    const std::pair<const char*, json::Value> breakages[] = {
        {"id", "E621E1F8C36C495A93FC0C247A3E6E5F"},
        {"id", nullptr},
        {"unitPriceCents", 12.5},
        {"quantity", "2"},
        {"createdAt", "2025-01-31T17:05:00Z"},
        {"token", "aGk"},
        {"tags", json::Value::array({"a", 1})},
        {"pricingResolved", 1},
        {"readyAt", "soon"},
    };
    for (const auto& [key, value] : breakages) {
        json::Value broken = good;
        broken[key] = value;
        EXPECT_FALSE(decodeRecord(broken)) << key << " = " << value.dump();
    }
    json::Value missing = good;
    missing.erase("name");
    EXPECT_FALSE(decodeRecord(missing));
}

TEST(JsonWriter, EncodersForElementsOrTheWholeValue) {
    const std::vector<Option> options{{QStringLiteral("a"), 1}};
    json::Writer w;
    w.set("generic", options, [](const auto& o) { return encode(o); });
    w.set("whole", options, [](const std::vector<Option>& list) { return json::Value(list.size()); });
    w.set("doubled", 3, [](int n) { return json::Value(n * 2); });
    w.setIfPresent("absent", std::optional<int>{});
    w.setIfPresent("present", std::optional<QString>(QStringLiteral("x")));
    w.setIfPresent("mapped", std::optional<int>(2), [](int n) { return json::Value(n + 1); });
    w.setIfPresent("list", std::optional<QStringList>(QStringList{QStringLiteral("y")}));
    w.setNull("null");
    EXPECT_EQ(json::write(std::move(w).take()),
              QByteArray(R"({"doubled":6,"generic":[{"id":"a","priceCents":1}],"list":["y"],"mapped":3,"null":null,)"
                         R"("present":"x","whole":1})"));
}
