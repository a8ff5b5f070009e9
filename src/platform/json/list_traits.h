#pragma once
#include <QList>
#include <vector>

namespace json::detail {

// The list types a member may have: std::vector and QList (QStringList included).
template <class T>
struct ListTraits {
    static constexpr bool isList = false;
};
template <class X>
struct ListTraits<std::vector<X>> {
    static constexpr bool isList = true;
    using Element = X;
};
template <class X>
struct ListTraits<QList<X>> {
    static constexpr bool isList = true;
    using Element = X;
};

// Whether T is a list of X.
template <class T, class X>
inline constexpr bool isListOf = false;
template <class X>
inline constexpr bool isListOf<std::vector<X>, X> = true;
template <class X>
inline constexpr bool isListOf<QList<X>, X> = true;

}  // namespace json::detail
