// What of a node and of its environment sizes what it shows; the rest (actions, colours) can change without a
// new layout.

#include "ui/tree/layout/same_layout.h"

namespace ui::layout {

// Compares two nodes, or two environments, field by field and answers whether the layout made for
// one still holds for the other. sameLayout looks at the node's own fields only, never at its
// children, and sameLayoutEnvironment covers the inherited values that text depends on, so the two
// answers complement each other. Neither keeps any state. A kind without a case counts as alike,
// so a new kind, or a new field that affects layout, has to be added here or elements would keep
// outdated sizes.
bool sameLayout(const Node& a, const Node& b) {
    if (&a == &b) return true;
    // Has to come before the switch: the casts below turn both nodes into the type that a's kind
    // stands for.
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case NodeKind::text:
        // Only the string is compared here; font, line limit and spacing come from the environment
        // and are compared in sameLayoutEnvironment.
        return static_cast<const TextNode&>(a).text == static_cast<const TextNode&>(b).text;
    case NodeKind::image: {
        const auto& x = static_cast<const ImageNode&>(a);
        const auto& y = static_cast<const ImageNode&>(b);
        // Two different pictures with the same natural size and the same resizable setting count
        // as alike.
        return x.naturalSize == y.naturalSize && x.resizable == y.resizable;
    }
    case NodeKind::spacer:
        return static_cast<const SpacerNode&>(a).minLength == static_cast<const SpacerNode&>(b).minLength;
    case NodeKind::stack:
    case NodeKind::adaptiveStack: {
        const auto& x = static_cast<const StackNode&>(a);
        const auto& y = static_cast<const StackNode&>(b);
        // Spacing is compared exactly, so even a tiny change asks for a new layout.
        return x.axis == y.axis && x.lazy == y.lazy && x.alignment == y.alignment && x.spacing == y.spacing &&
               x.centresMiddle == y.centresMiddle && x.equalLengths == y.equalLengths;
    }
    case NodeKind::grid: {
        const auto& x = static_cast<const GridNode&>(a);
        const auto& y = static_cast<const GridNode&>(b);
        // The column counts are compared first because the loop indexes both lists with one
        // counter: three columns against two must return before y.columns[2] is read.
        if (x.alignment != y.alignment || x.spacing != y.spacing || x.columns.size() != y.columns.size()) return false;
        for (std::size_t i = 0; i < x.columns.size(); ++i)
            if (x.columns[i].minimum != y.columns[i].minimum || x.columns[i].maximum != y.columns[i].maximum ||
                x.columns[i].spacing != y.columns[i].spacing)
                return false;
        return true;
    }
    case NodeKind::viewThatFits: {
        const auto& x = static_cast<const ViewThatFitsNode&>(a);
        const auto& y = static_cast<const ViewThatFitsNode&>(b);
        return x.horizontal == y.horizontal && x.vertical == y.vertical;
    }
    case NodeKind::padding:
        return static_cast<const PaddingNode&>(a).insets == static_cast<const PaddingNode&>(b).insets;
    case NodeKind::frame: {
        const auto& x = static_cast<const FrameNode&>(a);
        const auto& y = static_cast<const FrameNode&>(b);
        return x.width == y.width && x.height == y.height && x.alignment == y.alignment;
    }
    case NodeKind::flexFrame: {
        const auto& x = static_cast<const FlexFrameNode&>(a);
        const auto& y = static_cast<const FlexFrameNode&>(b);
        // Every limit counts, even one that has no effect at present. Raising maxWidth from 400 to
        // 500 returns false although the frame may be offered only 300, since no proposal is known
        // here.
        return x.minWidth == y.minWidth && x.idealWidth == y.idealWidth && x.maxWidth == y.maxWidth &&
               x.minHeight == y.minHeight && x.idealHeight == y.idealHeight && x.maxHeight == y.maxHeight &&
               x.alignment == y.alignment;
    }
    case NodeKind::fixedSize: {
        const auto& x = static_cast<const FixedSizeNode&>(a);
        const auto& y = static_cast<const FixedSizeNode&>(b);
        return x.horizontal == y.horizontal && x.vertical == y.vertical;
    }
    case NodeKind::aspectRatio: {
        const auto& x = static_cast<const AspectRatioNode&>(a);
        const auto& y = static_cast<const AspectRatioNode&>(b);
        return x.ratio == y.ratio && x.mode == y.mode;
    }
    case NodeKind::clip:
        return static_cast<const ClipNode&>(a).cornerRadius == static_cast<const ClipNode&>(b).cornerRadius;
    case NodeKind::secondary: {
        const auto& x = static_cast<const SecondaryNode&>(a);
        const auto& y = static_cast<const SecondaryNode&>(b);
        return x.overlay == y.overlay && x.alignment == y.alignment;
    }
    case NodeKind::opacity:
        // Opacity changes no size, but it is part of the context that LayoutEngine::setPlaced
        // copies onto elements, so a change has to lead to a new placing.
        return static_cast<const OpacityNode&>(a).opacity == static_cast<const OpacityNode&>(b).opacity;
    case NodeKind::offset: {
        const auto& x = static_cast<const OffsetNode&>(a);
        const auto& y = static_cast<const OffsetNode&>(b);
        // An offset counts because the answer covers where content is placed as well as how large
        // it is.
        return x.dx == y.dx && x.dy == y.dy;
    }
    case NodeKind::ignoresSafeArea:
        return static_cast<const IgnoresSafeAreaNode&>(a).edges == static_cast<const IgnoresSafeAreaNode&>(b).edges;
    case NodeKind::safeAreaInset: {
        const auto& x = static_cast<const SafeAreaInsetNode&>(a);
        const auto& y = static_cast<const SafeAreaInsetNode&>(b);
        return x.edge == y.edge && x.alignment == y.alignment && x.spacing == y.spacing;
    }
    case NodeKind::layoutPriority:
        return static_cast<const LayoutPriorityNode&>(a).priority == static_cast<const LayoutPriorityNode&>(b).priority;
    case NodeKind::textField: {
        const auto& x = static_cast<const TextFieldNode&>(a);
        const auto& y = static_cast<const TextFieldNode&>(b);
        // A change in any other field of a text field counts as alike.
        return x.placeholder == y.placeholder && x.vertical == y.vertical && x.secure == y.secure;
    }
    case NodeKind::progress:
        // Only whether there is a value matters: going from 0.2 to 0.7 is alike, going from 0.7 to
        // no value is not.
        return static_cast<const ProgressNode&>(a).value.has_value() == static_cast<const ProgressNode&>(b).value.has_value();
    case NodeKind::scrollView:
        // The scroll position is not compared here; it is kept in the element's state, not in the
        // node.
        return static_cast<const ScrollViewNode&>(a).axis == static_cast<const ScrollViewNode&>(b).axis;
    // Symbols come here too: their square follows the font, which sameLayoutEnvironment compares.
    default:
        // Their size is their content's, or the offer; what they show is reconciled below them.
        return true;
    }
}

bool sameLayoutEnvironment(const EnvironmentValues& a, const EnvironmentValues& b) {
    // One environment shared by both sides is settled by its address alone. Otherwise a single
    // difference is enough: tracking going from 0 to 0.5 returns false even when everything else
    // matches.
    return &a == &b || (a.font == b.font && a.dynamicTypeSize == b.dynamicTypeSize && a.lineLimit == b.lineLimit &&
                        a.lineLimitMin == b.lineLimitMin && a.reservesSpace == b.reservesSpace &&
                        a.lineSpacing == b.lineSpacing && a.tracking == b.tracking);
}

}  // namespace ui::layout
