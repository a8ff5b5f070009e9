#pragma once
// The one way a test sets the store's state directly: only the store changes its fields, but a test starts from a
// state of its choosing (a bag, an order, a message) without walking every operation that leads there.
//
//   arrange(store.cart, QList<CartLine>{line});
//   arrange(store.orders, [](QList<OrderRecord>& orders) { orders[0].status = OrderStatus::ready; });
//
// A set tells readers exactly as the store's own change would: a value equal to the current one announces nothing.
#include <concepts>
#include <utility>

#include "store/app_store.h"

struct AppStore::Arranger {
    template <class T, class V>
    static void set(Field<T>& field, V&& value) {
        field = T(std::forward<V>(value));
    }
    template <class T, class F>
    static void modify(Field<T>& field, F&& change) {
        field.modify(std::forward<F>(change));
    }
};

namespace testsupport {

// Sets the field to the value.
template <class T, class V>
    requires std::constructible_from<T, V>
void arrange(AppStore::Field<T>& field, V&& value) {
    AppStore::Arranger::set(field, std::forward<V>(value));
}

// Changes the field in place.
template <class T, class F>
    requires(!std::constructible_from<T, F> && std::invocable<F, T&>)
void arrange(AppStore::Field<T>& field, F&& change) {
    AppStore::Arranger::modify(field, std::forward<F>(change));
}

}  // namespace testsupport
