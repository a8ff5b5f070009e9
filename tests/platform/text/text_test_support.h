#pragma once
#include <QString>
#include <QStringView>
#include <ostream>

// QString::fromUtf16 drops a leading byte order mark, which some cases need to keep.
inline QString u16(const char16_t* s) { return QStringView(s).toString(); }

// Failure messages show the text and its code units instead of raw bytes.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << "\" [";
    for (QChar c : s) *os << ' ' << std::hex << static_cast<unsigned>(c.unicode()) << std::dec;
    *os << " ]";
}
