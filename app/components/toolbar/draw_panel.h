#pragma once

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "app/annotation/annotation.h"
#include "app/components/glass/glass_container.h"

namespace pictavo {

class PanelButton;

// The toolbar's pop-out for pens, line widths and shapes: "DRAW" (pen, highlighter), "LINE WIDTH"
// (2, 4, 6 and 9 px) and "SHAPES" (three rows of four shape and fill combinations). It shows the
// values it is given and reports every tap through its actions.
class DrawPanel : public GlassContainer {
    Q_OBJECT

public:
    struct State {
        std::optional<AnnotationTool> activeTool;
        ShapeKind shapeKind = ShapeKind::rectangle;
        ShapeFill shapeFill = ShapeFill::none;
        double strokeWidth = 4;
        friend bool operator==(const State&, const State&) = default;
    };
    struct Actions {
        std::function<void(bool highlighter)> choosePen;
        std::function<void(double width)> chooseStrokeWidth;
        std::function<void(ShapeKind, ShapeFill)> chooseShape;
    };
    struct ShapeChoice {
        ShapeKind kind;
        ShapeFill fill;
    };

    static constexpr int kContentWidth = 170;
    static constexpr std::array<double, 4> kStrokeWidths{2, 4, 6, 9};
    // The shape buttons, row by row.
    static const std::array<std::array<ShapeChoice, 4>, 3>& shapeRows();
    // "Ellipse (highlight)", "Rectangle (filled)", "Arrow", …
    static QString shapeTooltip(ShapeKind kind, ShapeFill fill);
    // "2 px", "9 px", …
    static QString widthTooltip(double width);

    DrawPanel(const PictavoPalette& palette, Actions actions, State state,
              QWidget* parent = nullptr);

    void setState(const State& state);
    const State& state() const { return state_; }

private:
    struct Entry {
        PanelButton* button;
        std::function<bool(const State&)> selected;
    };

    QWidget* buildContent();
    int addHeading(QWidget& content, const QString& text, int top);
    void addButton(QWidget& content, QPoint at, std::function<void()> onTap,
                   std::function<bool(const State&)> selected,
                   const std::function<void(PanelButton&)>& face);
    void refresh();

    Actions actions_;
    State state_;
    std::vector<Entry> entries_;
};

}  // namespace pictavo
