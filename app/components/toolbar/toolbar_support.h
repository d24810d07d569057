#pragma once

#include <optional>
#include <utility>

#include "app/annotation/annotation.h"

namespace pictavo::toolbar {

// The tools the Draw button stands for.
inline bool isDrawTool(std::optional<AnnotationTool> tool) {
    return tool == AnnotationTool::pen || tool == AnnotationTool::highlighter ||
           tool == AnnotationTool::shape;
}

// Runs an owner's action when it was given; a missing one does nothing.
template <typename F, typename... Args>
void call(const F& action, Args&&... args) {
    if (action) {
        action(std::forward<Args>(args)...);
    }
}

}  // namespace pictavo::toolbar
