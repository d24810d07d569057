// What a tap on each of the bar's buttons asks of the owner.

#include "app/components/color_picker/color_picker_popup.h"
#include "app/components/toolbar/annotation_toolbar.h"
#include "app/components/toolbar/toolbar_support.h"
#include "core/async/task.h"

namespace pictavo {
namespace {

using Entry = AnnotationToolbar::Entry;

using toolbar::call;
using toolbar::isDrawTool;

// Waits for the colour picker and hands a picked colour to the toolbar, if it is still there.
Task<void> askForColor(QPointer<QWidget> over, PictavoPalette palette, std::uint32_t initial,
                       std::function<void(std::uint32_t)> choose) {
    // The parameters are taken by value because the coroutine outlives the call that started it,
    // and references could dangle across the wait. The guarded pointer turns null if the window is
    // destroyed.
    if (!over) {
        co_return;
    }
    const std::optional<std::uint32_t> picked =
        co_await ColorPickerPopup::show(*over, palette, initial);
    if (picked && choose) {
        choose(*picked);
    }
}

}  // namespace

// Text and eraser act as switches: tapping the active one goes back to no tool. Draw and stamp
// select their tool if needed and then toggle their panel.
void AnnotationToolbar::tap(Entry entry) {
    // The values of the last build, even after a first action made the owner rebuild us.
    const State s = state_;
    // Copied for the same reason as the state: a callback may replace or destroy what it was
    // called from. Below this line tap reads only its copies.
    const Actions a = actions_;
    switch (entry) {
        case Entry::move:
            return call(a.chooseTool, std::nullopt);
        case Entry::text:
            return call(a.chooseTool, s.activeTool == AnnotationTool::text
                                          ? std::nullopt
                                          : std::optional(AnnotationTool::text));
        case Entry::draw:
            // With the eraser active and no panel open, the first tap selects the last drawing
            // tool and opens the panel; a second tap only closes it. The toggle uses the panel
            // that was open at the moment of the tap, whatever chooseTool changes.
            if (!isDrawTool(s.activeTool)) {
                call(a.chooseTool, std::optional(s.drawTool));
            }
            return call(a.setPanel, togglePanel(s.openPanel, ToolbarPanel::draw));
        case Entry::stamp:
            if (s.activeTool != AnnotationTool::stamp) {
                call(a.chooseTool, std::optional(AnnotationTool::stamp));
            }
            return call(a.setPanel, togglePanel(s.openPanel, ToolbarPanel::stamp));
        case Entry::eraser:
            return call(a.chooseTool, s.activeTool == AnnotationTool::eraser
                                          ? std::nullopt
                                          : std::optional(AnnotationTool::eraser));
        case Entry::color:
            return call(a.setPanel, togglePanel(s.openPanel, ToolbarPanel::color));
        case Entry::undo:
            return call(a.undo);
        case Entry::redo:
            return call(a.redo);
        case Entry::clear:
            return call(a.deleteAll);
        case Entry::copy:
            return call(a.copy);
        case Entry::save:
            return call(a.save);
        case Entry::upload:
            return call(a.uploadLink);
        case Entry::close:
            return call(a.close);
    }
}

void AnnotationToolbar::pickCustomColor() {
    // The picker may stay open longer than the toolbar lives, so the callback checks a guarded
    // pointer. It reads chooseColor only when a colour arrives.
    QPointer<AnnotationToolbar> self(this);
    askForColor(window(), pictavoPalette(), state_.color, [self](std::uint32_t color) {
        if (self) {
            // Takes the same route as a preset swatch, so the owner cannot tell the two apart.
            call(self->actions_.chooseColor, color);
        }
    }).detach();
}

}  // namespace pictavo
