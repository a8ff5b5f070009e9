#pragma once
#include <QString>
#include <QStringView>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace json {

// The parsed document. nlohmann keeps integers, unsigned integers and fractions apart, which the strict
// readers rely on; read members through the helpers in scalars.h, never with the lenient get<T>().
using Value = nlohmann::json;

// Keys and strings inside Value are UTF-8.
inline QString toQString(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string toUtf8(QStringView text) {
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace json
