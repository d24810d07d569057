/*
 * Helpers for sizing a widget and for reaching the look components in a widget tree. The tree
 * walks test the root first and then its descendants, because findChildren() leaves the root
 * itself out. Widgets that are not look components are passed over, but their children are still
 * reached.
 */
#include "app/components/base/look_component.h"

#include <QWidget>

namespace pictavo {

QSize effectiveSizeHint(const QWidget* widget) {
    if (widget == nullptr) {
        return QSize(0, 0);
    }
    QSize hint = widget->sizeHint();
    // A plain widget without a layout reports (-1, -1), which becomes (0, 0) here.
    if (!hint.isValid()) {
        hint = hint.expandedTo(QSize(0, 0));
    }
    // For a widget fixed at 36 × 36 the minimum raises an empty hint to 36 × 36 and the equal
    // maximum leaves it there.
    return hint.expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
}

void applyPictavoPalette(QWidget* root, const PictavoPalette& palette) {
    if (root == nullptr) {
        return;
    }
    if (auto* component = dynamic_cast<LookComponent*>(root)) {
        component->setPictavoPalette(palette);
    }
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (auto* component = dynamic_cast<LookComponent*>(child)) {
            component->setPictavoPalette(palette);
        }
    }
}

void setAnimationsEnabledIn(QWidget* root, bool enabled) {
    if (root == nullptr) {
        return;
    }
    if (auto* component = dynamic_cast<LookComponent*>(root)) {
        component->setAnimationsEnabled(enabled);
    }
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (auto* component = dynamic_cast<LookComponent*>(child)) {
            component->setAnimationsEnabled(enabled);
        }
    }
}

// Stops at the first running animation; a null root counts as not animating.
bool anyAnimating(const QWidget* root) {
    if (root == nullptr) {
        return false;
    }
    if (const auto* component = dynamic_cast<const LookComponent*>(root)) {
        if (component->isAnimating()) {
            return true;
        }
    }
    for (const QWidget* child : root->findChildren<QWidget*>()) {
        if (const auto* component = dynamic_cast<const LookComponent*>(child)) {
            if (component->isAnimating()) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace pictavo
