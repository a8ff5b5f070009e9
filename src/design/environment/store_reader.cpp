/*
 * Narrows an environment reader to content that needs the store, which is looked up at each build
 * and passed on by reference.
 */
#include "design/environment/store_reader.h"

#include "design/environment/environment_reader.h"
#include "store/app_store.h"

ui::View StoreReader(std::function<ui::View(AppStore&, const ui::EnvironmentValues&)> content) {
    return EnvironmentReader([content = std::move(content)](const ui::EnvironmentValues& env) {
        AppStore* store = env.object<AppStore>();
        // Where assertions are compiled out, a missing store falls through to the default view
        // below.
        Q_ASSERT_X(store, "StoreReader", "the store must be handed down the tree");
        return store ? content(*store, env) : ui::View();
    });
}
