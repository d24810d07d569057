#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>

#include "app/annotation/annotation_editor.h"

namespace pictavo {

// The pointer layer laid exactly over the recorded area while a drawing tool is chosen: every
// press, drag and tap inside the area goes to the editor, in window coordinates (the area's
// corner added, nothing clamped). It paints nothing; the screen paints the marks.
class DrawingSurface : public QWidget {
    Q_OBJECT

public:
    // `onTextTap` takes a tap of the text tool, which asks for the text first.
    DrawingSurface(AnnotationEditor& editor, std::function<void(QPointF)> onTextTap,
                   QWidget* parent = nullptr);

    // The pointer shape of the editor's tool.
    void updateCursor();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointF toWindow(QPointF local) const;

    AnnotationEditor& editor_;
    std::function<void(QPointF)> onTextTap_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressAt_;
};

}  // namespace pictavo
