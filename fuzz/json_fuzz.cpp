// The JSON layer: the strict parse, the salvage of readable members, and writing what was read.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/json/parse.h"
#include "platform/json/salvage.h"
#include "platform/json/write.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const std::optional<json::Value> value = json::parse(text)) {
        // Whatever was read can be written, and what was written reads again.
        std::string written;
        if (json::writeTo(written, *value) && !json::parse(written)) __builtin_trap();
    }
    if (const std::optional<json::Value> members = json::readableMembers(text)) {
        if (!members->is_object()) __builtin_trap();
        std::string written;
        // Every kept member reads back inside its object.
        if (json::writeTo(written, *members) && !json::parse(written)) __builtin_trap();
    }
    return 0;
}
