#pragma once

#include <QRectF>
#include <QSizeF>
#include <functional>

#include "app/annotation/annotation_editor.h"
#include "app/components/toolbar/annotation_toolbar.h"

namespace pictavo {

// The annotation toolbar driven by an AnnotationEditor: what the capture overlay and the
// recording screen both give it, built in one place. The owner adds what is its own (the area,
// the uploading flag and the output actions of the capture overlay) and rebuilds the state after
// every change the editor reports.

// The editor's tool state, undo and redo, and whether there is anything to delete, shown beside
// `area` on a screen of `screenSize`. Not uploading; no output buttons in live mode.
AnnotationToolbar::State annotationToolbarState(const AnnotationEditor& editor, const QRectF& area,
                                                const QSizeF& screenSize, bool liveMode = false);

// The toolbar's choices, undo, redo and delete-all as the editor's operations; the output
// actions (copy, save, upload link, close) are left empty for the owner. `beforeEach`, when
// given, runs before every one of them (the capture overlay commits the text being typed, so it
// keeps the colour and size it was typed in). The actions do nothing once the editor is gone.
AnnotationToolbar::Actions annotationToolbarActions(AnnotationEditor& editor,
                                                    std::function<void()> beforeEach = {});

}  // namespace pictavo
