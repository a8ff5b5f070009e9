/*
 * Helpers shared by the model tests for reading JSON literals, building items and id lists, and
 * writing JSON back to text. Bad test data is recorded with ADD_FAILURE and the helper carries on,
 * because googletest's fatal assertions can only be used in functions that return void.
 */
#pragma once
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <ostream>

#include "model/menu/menu_item.h"
#include "platform/json/parse.h"
#include "platform/json/write.h"

// Readable failure output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace modeltest {

// Text that does not parse marks the test as failed and yields a null JSON value, so a caller that
// expects a decoder to refuse its input still fails visibly.
inline json::Value parseOrDie(const char* text) {
    auto value = json::parse(text);
    if (!value) ADD_FAILURE() << "test JSON does not parse: " << text;
    return value ? *value : json::Value();
}

// An item priced 1200 whose option groups are given in the menu JSON form.
inline MenuItem itemWithGroups(const char* groupsJSON) {
    MenuItem item;
    item.id = QStringLiteral("test-item");
    item.name = QStringLiteral("Test Item");
    item.category = QStringLiteral("Sandwiches");
    item.priceCents = 1200;
    item.priceDisplay = QStringLiteral("$12.00");
    for (const auto& group : parseOrDie(groupsJSON)) {
        auto decoded = decodeMenuOptionGroup(group);
        if (!decoded) ADD_FAILURE() << "test group does not decode: " << group.dump();
        else item.optionGroups.append(*decoded);
    }
    return item;
}

inline QStringList ids(std::initializer_list<const char*> list) {
    QStringList out;
    for (const char* id : list) out.append(QString::fromUtf8(id));
    return out;
}

inline std::string written(const json::Value& value) { return json::write(value).toStdString(); }

}  // namespace modeltest
