// What scroll views and their readers build: the content, a scroll view bound to a position registered so that
// layout reports its top keyed row, a reader's content handed the proxy that asks for scrolls.

#include "ui/tree/build/build_support.h"

namespace ui {

using namespace build;

void ViewTree::Impl::buildScrolling(Element* e) {
    const EnvPtr env = e->env;
    Children children(*this, e);
    if (e->kind == NodeKind::scrollView) {
        const auto& n = as<ScrollViewNode>(e);
        e->role = Role::scrollView;
        stateFor(e);
        if (n.position) positionedScrollViews.insert(e);
        else positionedScrollViews.erase(e);
        children.inSlot(n.content, slotContent, env);
        return;
    }
    const auto& n = as<ScrollReaderNode>(e);
    children.inSlot(n.content(ScrollProxy(scrollSink, e->id)), slotContent, env);
}

}  // namespace ui
