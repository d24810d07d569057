/*
 * Builds a fixed grid of buttons under three headings and keeps their selection in step with a
 * state value. Each button is stored with a predicate over the state; setState replaces the state
 * and refresh runs the predicates again. Taps go the other way, out through the action callbacks,
 * and do not change the panel's own state, so a tapped button becomes selected once the owner
 * passes in a new state. Positions are computed by hand, with a running top coordinate handed from
 * section to section.
 */
#include "app/components/toolbar/draw_panel.h"

#include <cmath>

#include <QPainter>

#include "app/components/toolbar/shape_glyph.h"
#include "app/components/toolbar/toolbar_buttons.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

constexpr int kGap = 6;
constexpr int kSectionGap = 12;
constexpr double kWidthBarLength = 20;

QString kindLabel(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::line:
            return QStringLiteral("Line");
        case ShapeKind::arrow:
            return QStringLiteral("Arrow");
        case ShapeKind::doubleArrow:
            return QStringLiteral("Double arrow");
        case ShapeKind::rectangle:
            return QStringLiteral("Rectangle");
        case ShapeKind::ellipse:
            return QStringLiteral("Ellipse");
        case ShapeKind::diamond:
            return QStringLiteral("Diamond");
    }
    return {};
}

QString fillSuffix(ShapeFill fill) {
    switch (fill) {
        case ShapeFill::none:
            return {};
        case ShapeFill::solid:
            return QStringLiteral(" (filled)");
        case ShapeFill::tint:
            return QStringLiteral(" (highlight)");
    }
    return {};
}

// An empty activeTool compares unequal to each tool, so with no tool active no pen, highlighter or
// shape button is selected.
bool toolIs(const DrawPanel::State& s, AnnotationTool tool) {
    return s.activeTool == tool;
}

}  // namespace

const std::array<std::array<DrawPanel::ShapeChoice, 4>, 3>& DrawPanel::shapeRows() {
    using K = ShapeKind;
    using F = ShapeFill;
    // The position in this table is the position on screen: the outer index is the row and the
    // inner one the column. The table is built once, so the returned reference stays valid.
    static const std::array<std::array<ShapeChoice, 4>, 3> rows{{
        {{{K::line, F::none},
          {K::rectangle, F::none},
          {K::ellipse, F::none},
          {K::diamond, F::none}}},
        {{{K::arrow, F::none},
          {K::rectangle, F::solid},
          {K::ellipse, F::solid},
          {K::diamond, F::solid}}},
        {{{K::doubleArrow, F::none},
          {K::rectangle, F::tint},
          {K::ellipse, F::tint},
          {K::diamond, F::tint}}},
    }};
    return rows;
}

QString DrawPanel::shapeTooltip(ShapeKind kind, ShapeFill fill) {
    return kindLabel(kind) + fillSuffix(fill);
}

QString DrawPanel::widthTooltip(double width) {
    // lround gives a whole number, with halves going away from zero: 2.5 would read "3 px".
    return QStringLiteral("%1 px").arg(std::lround(width));
}

DrawPanel::DrawPanel(const PictavoPalette& palette, Actions actions, State state, QWidget* parent)
    : GlassContainer(palette, Options{.radius = 18, .inset = QMargins(14, 14, 14, 14)}, parent),
      actions_(std::move(actions)),
      state_(std::move(state)) {
    // The order matters: buildContent fills entries_, which refresh walks, and the size hint is
    // taken once the child is in place.
    setChild(buildContent());
    refresh();
    resize(sizeHint());
}

void DrawPanel::setState(const State& state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    refresh();
}

void DrawPanel::refresh() {
    for (const Entry& entry : entries_) {
        // The button ignores an unchanged value, so just the buttons whose selection flips are
        // repainted.
        entry.button->setSelected(entry.selected(state_));
    }
}

int DrawPanel::addHeading(QWidget& content, const QString& text, int top) {
    auto* label = new PanelLabel(pictavoPalette(), text, &content);
    label->setGeometry(QRect(QPoint(0, top), label->sizeHint()));
    // The result is the top of the row below the heading: a label 12 px high placed at 0 would
    // give 18.
    return top + label->height() + kGap;
}

// onTap and selected outlive this call and are taken by value to be moved into storage; face runs
// once, right here, so a reference is enough.
void DrawPanel::addButton(QWidget& content, QPoint at, std::function<void()> onTap,
                          std::function<bool(const State&)> selected,
                          const std::function<void(PanelButton&)>& face) {
    auto* button = new PanelButton(pictavoPalette(), std::move(onTap), &content);
    button->move(at);
    face(*button);
    // The entry's pointer does not own the button. The content widget does, as its Qt parent, so
    // entries are usable while that widget lives.
    entries_.push_back(Entry{button, std::move(selected)});
}

QWidget* DrawPanel::buildContent() {
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    // 38 + 6 = 44 px from one button to the next. Four columns take 4 × 38 + 3 × 6 = 170 px, which
    // is kContentWidth; a change to the button side, the gap or the column count must keep these
    // equal.
    constexpr int step = PanelButton::kSide + kGap;

    int top = addHeading(*content, QStringLiteral("DRAW"), 0);
    // Makes the tap handler for either pen button. The action is tested when the tap comes, so a
    // panel built without that callback ignores the tap.
    const auto pen = [this](bool highlighter) {
        return [this, highlighter] {
            if (actions_.choosePen) {
                actions_.choosePen(highlighter);
            }
        };
    };
    addButton(
        *content, QPoint(0, top), pen(false),
        [](const State& s) { return toolIs(s, AnnotationTool::pen); },
        [](PanelButton& b) {
            b.setIcon(icons::edit);
            b.setTooltipText(QStringLiteral("Pen"));
        });
    addButton(
        *content, QPoint(step, top), pen(true),
        [](const State& s) { return toolIs(s, AnnotationTool::highlighter); },
        [](PanelButton& b) {
            b.setIcon(icons::inkHighlighter);
            b.setTooltipText(QStringLiteral("Highlighter"));
        });

    // top still points at the button row above, so its height and the section gap are added first:
    // a row at 18 puts this heading at 18 + 38 + 12 = 68.
    top =
        addHeading(*content, QStringLiteral("LINE WIDTH"), top + PanelButton::kSide + kSectionGap);
    for (std::size_t i = 0; i < kStrokeWidths.size(); ++i) {
        const double width = kStrokeWidths[i];
        addButton(
            *content, QPoint(static_cast<int>(i) * step, top),
            [this, width] {
                if (actions_.chooseStrokeWidth) {
                    actions_.chooseStrokeWidth(width);
                }
            },
            [width](const State& s) { return s.strokeWidth == width; },
            [width](PanelButton& b) {
                b.setTooltipText(widthTooltip(width));
                b.setGlyph([width](QPainter& p, const QRectF& box, const QColor& ink) {
                    // The bar is centred in the icon box at its true thickness: in a 20-px box,
                    // width 4 gives a bar from y 8 to 12 across the full 20 px.
                    const QRectF bar(box.center().x() - kWidthBarLength / 2,
                                     box.center().y() - width / 2, kWidthBarLength, width);
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setPen(Qt::NoPen);
                    p.setBrush(ink);
                    p.drawRoundedRect(bar, width, width);
                });
            });
    }

    top = addHeading(*content, QStringLiteral("SHAPES"), top + PanelButton::kSide + kSectionGap);
    for (const auto& row : shapeRows()) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            // Copied so that the stored lambdas below hold their own value after the loop has
            // moved on.
            const ShapeChoice choice = row[i];
            addButton(
                *content, QPoint(static_cast<int>(i) * step, top),
                [this, choice] {
                    if (actions_.chooseShape) {
                        actions_.chooseShape(choice.kind, choice.fill);
                    }
                },
                [choice](const State& s) {
                    // Kind alone is not enough, since rectangle, ellipse and diamond each appear
                    // in three rows with different fills.
                    return toolIs(s, AnnotationTool::shape) && s.shapeKind == choice.kind &&
                           s.shapeFill == choice.fill;
                },
                [choice](PanelButton& b) {
                    b.setTooltipText(shapeTooltip(choice.kind, choice.fill));
                    b.setGlyph([choice](QPainter& p, const QRectF& box, const QColor& ink) {
                        ShapeGlyph::paint(p, box.topLeft(), box.width(), choice.kind, choice.fill,
                                          ink);
                    });
                });
        }
        top += step;
    }
    // The loop leaves top one gap beyond the last row; taking kGap off ends the content at the
    // bottom edge of the buttons.
    content->setFixedSize(kContentWidth, top - kGap);
    return content;
}

}  // namespace pictavo
