#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "ui/tree/element.h"

namespace ui {

// How a test finds things: the way a person does, by what they read or what the thing is called.
struct Query {
    std::function<bool(const Element&)> matches;
    QString description;
};

// Text shown exactly so (text views; also the value shown in a text field).
Query byText(const QString& text);
Query byTextContaining(const QString& fragment);
// The accessibility label given to a view.
Query byLabel(const QString& label);
// Anything of a role; with a name, only the one with that accessible name (label, title or text).
Query byRole(Role role);
Query byRole(Role role, const QString& name);
// A text field by its placeholder.
Query byPlaceholder(const QString& placeholder);
// A view by its identity key (.id()).
Query byKey(const QString& key);

// What `inner` finds inside a view that `scope` finds ("the heart in the row of the Italian beef").
Query within(const Query& scope, const Query& inner);

// The name a person using a screen reader would hear for an element: its accessibility label, else its
// title, else the texts inside it joined by spaces.
QString accessibleName(const Element& e);
// All texts inside an element, in order, joined by spaces.
QString joinedText(const Element& e);

}  // namespace ui
