#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace pictavo {

// Puts `next` into a component's one child slot at `geometry`, deleting the child it held.
// Answers whether the slot changed.
inline bool replaceChild(QWidget& owner, QPointer<QWidget>& slot, QWidget* next,
                         const QRect& geometry) {
    if (next == slot) {
        return false;
    }
    delete slot;
    slot = next;
    if (slot) {
        slot->setParent(&owner);
        slot->setGeometry(geometry);
        slot->show();
    }
    return true;
}

}  // namespace pictavo
