#pragma once
#include "platform/json/value.h"
#include <optional>
#include <string_view>

namespace json {

// Salvage for a text that `parse` refuses but that was meant to be one object (a settings file): every
// top-level member whose key and value each read strictly on their own (and would read back inside the
// object), followed by the "," or "}" that ends it.
//
// Damage does not end the search. After a member that does not read, or a "}" with more text after it, the
// reading goes on at the next place where a member can begin: a quote right after a "," or a "{" (spaces
// between allowed). Such a place may lie inside the damaged member's value, so what is found there may be a
// nested member taken for a top-level one; for a key found more than once, the members read straight on from
// the object's opening "{" come first, then those of the reading that runs on cleanly to the object's final "}"
// (the last of a key there: nested members found first), then the rest in the order found.
//
// A member the text ends in may have been cut short and is left out. Nothing when the text neither opens an
// object nor holds any member.
std::optional<Value> readableMembers(std::string_view text);

}  // namespace json
