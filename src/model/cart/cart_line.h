#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <cstdint>
#include <optional>

#include "platform/json/value.h"
// One line of the bag.
struct CartLine {
    QUuid id;
    QString menuItemID;
    QString name;
    QString imageName;
    std::int64_t unitPriceCents = 0;
    std::int64_t quantity = 1;
    QStringList optionIDs;
    QStringList selections;  // readable texts of the chosen options, in menu order
    QString note;
    std::optional<bool> pricingResolved;  // absent counts as confirmed

    // unitPriceCents × quantity, or nothing when the product leaves the 64-bit range.
    std::optional<std::int64_t> lineTotalCents() const;

    bool operator==(const CartLine&) const = default;
};

size_t qHash(const CartLine& line, size_t seed = 0);

// The sum of the lines' totals; 0 for no lines, nothing when any product or the sum leaves the 64-bit range.
std::optional<std::int64_t> subtotalCents(const QList<CartLine>& lines);

// The stored form: member-named keys, absent optionals left out, the UUID upper-case.
json::Value encode(const CartLine& line);
std::optional<CartLine> decodeCartLine(const json::Value& value);  // all or nothing
