#include "platform/json/reader.h"

namespace json {

Reader::Reader(const Value& v) {
    if (v.is_object()) {
        object_ = &v;
    } else {
        fail({}, "not an object");
    }
}

void Reader::fail(std::string_view key, std::string_view why) {
    if (!ok_) return;  // keep the first violation
    ok_ = false;
    error_ = key.empty() ? std::string(why) : std::string(key) + ": " + std::string(why);
}

const Value* Reader::find(std::string_view key) const {
    if (!ok_) return nullptr;
    const auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

const Value* Reader::member(std::string_view key, bool isRequired) {
    const Value* v = find(key);
    if (!ok_) return nullptr;
    if (!v) {
        if (isRequired) fail(key, "missing");
        return nullptr;
    }
    if (v->is_null()) {
        if (isRequired) fail(key, "null");
        return nullptr;
    }
    return v;
}

bool Reader::check(std::string_view key, bool readOk) {
    if (!readOk) fail(key, "wrong type");
    return readOk;
}

}  // namespace json
