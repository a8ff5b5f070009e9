#pragma once
#include <QString>
#include <QUuid>

#include "model/cart/cart_line.h"
#include "platform/json/value.h"
#include "platform/runtime/date.h"

// A named saved bag line.
struct SavedUsual {
    QUuid id;
    QString name;
    CartLine line;
    Date createdAt;
    Date updatedAt;

    static constexpr qsizetype maxNameLength = 60;

    bool operator==(const SavedUsual&) const = default;
};

size_t qHash(const SavedUsual& usual, size_t seed = 0);

json::Value encode(const SavedUsual& usual);
std::optional<SavedUsual> decodeSavedUsual(const json::Value& value);
