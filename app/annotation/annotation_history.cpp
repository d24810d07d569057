/*
 * Keeps the current list between two stacks of whole-list snapshots. Additions, erasures and
 * clearing go through commit(), which stacks the old list first. Undo and redo move lists from one
 * stack to the other through the current one.
 */
#include "app/annotation/annotation_history.h"

#include "app/annotation/annotation_painter.h"

namespace pictavo {

void AnnotationHistory::commit(const std::function<void(AnnotationList&)>& change) {
    // Copied before the change runs, or undo would restore the changed list.
    undo_.push_back(annotations_);
    redo_.clear();
    change(annotations_);
}

void AnnotationHistory::add(Annotation annotation) {
    AnnotationRef committed = commitAnnotation(std::move(annotation));
    commit([&](AnnotationList& list) { list.push_back(std::move(committed)); });
}

bool AnnotationHistory::undo() {
    if (undo_.empty()) {
        return false;
    }
    redo_.push_back(std::move(annotations_));
    annotations_ = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool AnnotationHistory::redo() {
    if (redo_.empty()) {
        return false;
    }
    undo_.push_back(std::move(annotations_));
    annotations_ = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

bool AnnotationHistory::clearAll() {
    if (annotations_.empty()) {
        return false;
    }
    commit([](AnnotationList& list) { list.clear(); });
    return true;
}

bool AnnotationHistory::eraseAt(QPointF point) {
    for (auto it = annotations_.rbegin(); it != annotations_.rend(); ++it) {
        if (annotationHitTest(**it, point)) {
            // base() lies one past the hit: with three marks and the last one hit, 3 - 1 gives
            // index 2.
            const auto index = std::distance(annotations_.begin(), it.base()) - 1;
            commit([index](AnnotationList& list) { list.erase(list.begin() + index); });
            return true;
        }
    }
    return false;
}

}  // namespace pictavo
