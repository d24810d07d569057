#pragma once

#include <QPointF>
#include <functional>
#include <vector>

#include "app/annotation/annotation.h"

namespace pictavo {

// The committed marks with unlimited undo and redo. A snapshot is a list of shared pointers to
// the same immutable marks, so history costs a pointer per mark and step, never a copy of one.
class AnnotationHistory {
public:
    const AnnotationList& annotations() const { return annotations_; }
    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    bool hasAnnotations() const { return !annotations_.empty(); }

    // One step: remembers the list as it was, forgets what could be redone, applies `change`.
    void commit(const std::function<void(AnnotationList&)>& change);
    void add(Annotation annotation);
    // Each answers whether anything changed.
    bool undo();
    bool redo();
    bool clearAll();
    // Removes the topmost mark under `point` (one per call, each its own step).
    bool eraseAt(QPointF point);

private:
    AnnotationList annotations_;
    std::vector<AnnotationList> undo_;
    std::vector<AnnotationList> redo_;
};

}  // namespace pictavo
