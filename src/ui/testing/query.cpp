#include "ui/testing/query.h"

#include "ui/tree/node_family.h"

namespace ui {

namespace {

bool passesThrough(NodeKind k) {
    switch (k) {
    case NodeKind::environment:
    case NodeKind::identity:
    case NodeKind::lifecycle:
    case NodeKind::padding:
    case NodeKind::frame:
    case NodeKind::flexFrame:
    case NodeKind::fixedSize:
    case NodeKind::secondary:
    case NodeKind::opacity:
    case NodeKind::contentShape:
    case NodeKind::hitTesting:
    case NodeKind::layoutPriority:
    case NodeKind::navigationLink:  // a label on a link names the button it draws
        return true;
    default:
        return false;
    }
}

std::optional<QString> accessibilityLabelAbove(const Element& e) {
    for (const Element* p = e.parent; p && (passesThrough(p->kind) || p->kind == NodeKind::accessibility); p = p->parent) {
        if (p->kind == NodeKind::accessibility) {
            const auto& n = p->as<AccessibilityNode>();
            if (n.label) return n.label;
        }
    }
    return std::nullopt;
}

void collectText(const Element& e, QStringList& out) {
    if (e.kind == NodeKind::text && !e.title.isEmpty()) out << e.title;
    if (e.kind == NodeKind::textField) {
        const auto& n = e.as<TextFieldNode>();
        if (n.text) out << n.text.get();
    }
    const bool onlySelected = traitsOf(e.kind).showsSelected;
    for (std::size_t i = 0; i < e.children.size(); ++i)
        if (!onlySelected || int(i) == e.selected) collectText(*e.children[i], out);
}

}  // namespace

QString joinedText(const Element& e) {
    QStringList parts;
    collectText(e, parts);
    return parts.join(u' ');
}

QString accessibleName(const Element& e) {
    if (e.kind == NodeKind::accessibility) {
        const auto& n = e.as<AccessibilityNode>();
        if (n.label) return *n.label;
    }
    if (auto label = accessibilityLabelAbove(e)) return *label;
    if (!e.title.isEmpty()) return e.title;
    return joinedText(e);
}

Query byText(const QString& text) {
    return {[text](const Element& e) {
                if (e.kind == NodeKind::text) return e.title == text;
                if (e.kind == NodeKind::textField) {
                    const auto& n = e.as<TextFieldNode>();
                    return n.text && !text.isEmpty() && n.text.get() == text;
                }
                return false;
            },
            QStringLiteral("text \"%1\"").arg(text)};
}

Query byTextContaining(const QString& fragment) {
    return {[fragment](const Element& e) { return e.kind == NodeKind::text && e.title.contains(fragment); },
            QStringLiteral("text containing \"%1\"").arg(fragment)};
}

Query byLabel(const QString& label) {
    return {[label](const Element& e) {
                if (e.kind != NodeKind::accessibility) return false;
                const auto& n = e.as<AccessibilityNode>();
                return n.label == label && !n.hidden.value_or(false);
            },
            QStringLiteral("accessibility label \"%1\"").arg(label)};
}

namespace {
bool hasRole(const Element& e, Role role) {
    if (role == Role::header) {
        if (e.kind != NodeKind::accessibility || e.as<AccessibilityNode>().headingLevel == 0) return false;
        return true;
    }
    return e.role == role;
}
}  // namespace

Query byRole(Role role) {
    return {[role](const Element& e) { return hasRole(e, role); }, QStringLiteral("role %1").arg(int(role))};
}

Query byRole(Role role, const QString& name) {
    return {[role, name](const Element& e) { return hasRole(e, role) && accessibleName(e) == name; },
            QStringLiteral("role %1 named \"%2\"").arg(int(role)).arg(name)};
}

Query byPlaceholder(const QString& placeholder) {
    return {[placeholder](const Element& e) { return e.kind == NodeKind::textField && e.title == placeholder; },
            QStringLiteral("text field \"%1\"").arg(placeholder)};
}

Query byKey(const QString& key) {
    return {[key](const Element& e) { return e.kind == NodeKind::identity && e.key == key; },
            QStringLiteral("key \"%1\"").arg(key)};
}

Query within(const Query& scope, const Query& inner) {
    return {[scope, inner](const Element& e) {
                if (!inner.matches(e)) return false;
                for (const Element* p = e.parent; p; p = p->parent)
                    if (scope.matches(*p)) return true;
                return false;
            },
            inner.description + QStringLiteral(" within ") + scope.description};
}

}  // namespace ui
