// What leaves and containers build: a leaf its role and title, a container its children (a lazy stack only the
// rows it is asked for, see lazy_rows_build.cpp).

#include "ui/tree/build/build_support.h"

namespace ui {

using namespace build;

void ViewTree::Impl::buildContent(Element* e) {
    Children children(*this, e);
    switch (e->kind) {
    case NodeKind::shape:
        e->role = Role::shape;
        break;
    case NodeKind::text:
        e->role = Role::text;
        e->title = as<TextNode>(e).text;
        break;
    case NodeKind::image:
        e->role = Role::image;
        e->title = as<ImageNode>(e).filePath;
        break;
    case NodeKind::symbol:
        e->role = Role::symbol;
        e->title = as<SymbolNode>(e).name;
        break;
    default:  // empty views, spacers and platform views
        break;
    }
}

void ViewTree::Impl::buildContainer(Element* e) {
    Children children(*this, e);
    switch (e->kind) {
    case NodeKind::group:
        children.all(as<GroupNode>(e).children);
        break;
    case NodeKind::stack:
        if (as<StackNode>(e).lazy && as<StackNode>(e).axis == StackAxis::vertical) {
            // Rows are built as they come near the viewport, while laid out.
            children.keepAll();
            buildLazyRows(e);
            break;
        }
        children.all(as<StackNode>(e).children);
        break;
    case NodeKind::adaptiveStack:
        children.all(as<StackNode>(e).children);
        break;
    case NodeKind::grid:
        children.all(as<GridNode>(e).children);
        break;
    case NodeKind::viewThatFits:
        children.all(as<ViewThatFitsNode>(e).children);
        break;
    default:
        break;
    }
}

}  // namespace ui
