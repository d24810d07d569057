#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include "app/annotation/annotation.h"
#include "app/components/base/themed.h"

namespace pictavo {

class BarButton;
class GlassContainer;

// The vertical tool bar that floats beside a selection (the capture overlay) or a recording
// region (the recording screen), with its pop-out panels for pens and shapes, stamps and colours.
//
// It is a transparent layer that places itself over the bar and the open panel (give it the same
// parent as the surface it floats over, on top, and leave its geometry to it); only the bar and
// the panel take pointer events, clicks anywhere else reach the widget below. It holds no state: it
// shows the State it was given last and reports every choice through its Actions; the owner changes
// its state and calls setState again.
class AnnotationToolbar : public ThemedWidget {
    Q_OBJECT

public:
    struct State {
        // The area the bar is placed beside, in the parent's (the screen's) coordinates.
        QRectF selection;
        QSizeF screenSize;
        // The monitor the bar and its panels stay on, in the same coordinates; empty for the
        // whole screen.
        QRectF monitor;
        // None is the move tool (the pointer in live mode).
        std::optional<AnnotationTool> activeTool;
        // The last of pen, highlighter and shape: decides the Draw button's icon.
        AnnotationTool drawTool = AnnotationTool::pen;
        ShapeKind shapeKind = ShapeKind::rectangle;
        ShapeFill shapeFill = ShapeFill::none;
        StampKind stampKind = StampKind::check;
        std::uint32_t color = 0xFFFF1F1F;
        double strokeWidth = 4;
        ToolbarPanel openPanel = ToolbarPanel::none;
        bool canUndo = false;
        bool canRedo = false;
        bool hasAnnotations = false;
        bool uploading = false;
        // True over a running recording: a pointer instead of the move tool, no output buttons.
        bool liveMode = false;
        friend bool operator==(const State&, const State&) = default;
    };

    struct Actions {
        std::function<void(std::optional<AnnotationTool>)> chooseTool;
        std::function<void(bool highlighter)> choosePen;
        std::function<void(ShapeKind, ShapeFill)> chooseShape;
        std::function<void(StampKind)> chooseStamp;
        std::function<void(std::uint32_t color)> chooseColor;
        std::function<void(double width)> chooseStrokeWidth;
        std::function<void(ToolbarPanel)> setPanel;
        std::function<void()> undo;
        std::function<void()> redo;
        std::function<void()> deleteAll;
        // The capture overlay's output actions; a missing one makes its button do nothing.
        std::function<void()> copy;
        std::function<void()> save;
        std::function<void()> uploadLink;
        std::function<void()> close;
    };

    // The bar's entries; separators sit before undo and before copy.
    enum class Entry {
        move,
        text,
        draw,
        stamp,
        eraser,
        color,
        undo,
        redo,
        clear,
        copy,
        save,
        upload,
        close
    };

    struct BarPlacement {
        QRectF rect;
        bool panelsPreferRight = true;
        friend bool operator==(const BarPlacement&, const BarPlacement&) = default;
    };

    static constexpr double kBarWidth = 48;
    static constexpr double kRowHeight = 38;
    static constexpr double kSeparatorHeight = 13;
    static constexpr double kBarPadding = 6;
    static constexpr double kGap = 10;
    static constexpr double kMargin = 8;

    // The entries top to bottom (without the output entries in live mode).
    static const std::vector<Entry>& entries(bool liveMode);
    // 38 px per button, 13 per separator, 12 of padding: 532, or 367 in live mode.
    static double barHeight(bool liveMode);
    // The top of an entry's row, from the bar's top edge.
    static double rowTop(Entry entry, bool liveMode);
    // The panel a tap on a panel's button leads to: none when `panel` is already open.
    static ToolbarPanel togglePanel(ToolbarPanel open, ToolbarPanel panel);
    // Right of the selection when it fits, else left of it, else inside along its right edge; the
    // top follows the selection's top within the screen.
    static BarPlacement placeBar(const QRectF& selection, const QRectF& monitor, bool liveMode);
    // The size a panel is placed by (its drawn size may differ by a few pixels).
    static QSizeF panelPlacementSize(ToolbarPanel panel);
    // The top-left corner of `panel` beside `bar`: level with its button unless the screen edge is
    // in the way, on the bar's preferred side when it fits.
    static QPointF placePanel(const BarPlacement& bar, ToolbarPanel panel, const QRectF& monitor);

    AnnotationToolbar(const PictavoPalette& palette, Actions actions, State state,
                      QWidget* parent = nullptr);
    ~AnnotationToolbar() override;

    // Shows new values; only what changed is rebuilt or repainted.
    void setState(const State& state);
    const State& state() const { return state_; }

    // Where the bar and the open panel are, in the parent's coordinates (an empty rectangle when
    // no panel is open).
    QRect barRect() const;
    QRect panelRect() const;

    BarButton* button(Entry entry) const;
    QWidget* panel() const { return panel_; }

    void setAnimationsEnabled(bool enabled) override;
    bool isAnimating() const override;

protected:
    void paletteChanged() override;

private:
    // What the glyph faces of the Draw and Colour buttons were last painted from.
    struct DrawFace {
        AnnotationTool tool;
        ShapeKind kind;
        ShapeFill fill;
        friend bool operator==(const DrawFace&, const DrawFace&) = default;
    };
    struct ColorFace {
        std::uint32_t color;
        QRgb ring;
        friend bool operator==(const ColorFace&, const ColorFace&) = default;
    };

    void buildBar();
    void refreshButtons();
    void refreshFaces();
    void refreshPanel(const State& previous);
    QWidget* buildPanel(ToolbarPanel panel);
    void updatePlacement();
    void tap(Entry entry);
    void pickCustomColor();

    Actions actions_;
    State state_;
    GlassContainer* bar_ = nullptr;
    std::array<BarButton*, 13> buttons_{};
    QPointer<QWidget> panel_;
    bool builtLive_ = false;
    std::optional<DrawFace> drawFace_;
    std::optional<ColorFace> colorFace_;
};

}  // namespace pictavo
