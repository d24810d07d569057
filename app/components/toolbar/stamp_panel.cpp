/*
 * Stacks one button per stamp kind in a column and reports taps through a callback. kOrder and
 * buttons_ run in parallel: the same index gives a kind and its button, which the lookup and the
 * selection update both rely on. A tap leaves the state alone; the selection moves when the owner
 * calls setState.
 */
#include "app/components/toolbar/stamp_panel.h"

#include "app/annotation/annotation_painter.h"
#include "app/components/toolbar/toolbar_buttons.h"

namespace pictavo {

namespace {
constexpr int kGap = 4;
}  // namespace

StampPanel::StampPanel(const PictavoPalette& palette, std::function<void(StampKind)> chooseStamp,
                       State state, QWidget* parent)
    : GlassContainer(palette, Options{.radius = 16, .inset = QMargins(7, 7, 7, 7)}, parent),
      chooseStamp_(std::move(chooseStamp)),
      state_(state) {
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    int top = 0;
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        const StampKind kind = kOrder[i];
        auto* button = new PanelButton(
            pictavoPalette(),
            [this, kind] {
                if (chooseStamp_) {
                    chooseStamp_(kind);
                }
            },
            content);
        button->setIcon(stampGlyph(kind));
        button->move(0, top);
        buttons_[i] = button;
        // Each step is 38 + 4 = 42 px. After six buttons top is 252, and the gap taken off below
        // makes the content 248 px high.
        top += PanelButton::kSide + kGap;
    }
    content->setFixedSize(PanelButton::kSide, top - kGap);
    setChild(content);
    // Must follow the loop: refresh dereferences every slot of buttons_, and these are null until
    // filled.
    refresh();
    resize(sizeHint());
}

void StampPanel::setState(const State& state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    refresh();
}

// Returns null for a kind that is not in kOrder.
PanelButton* StampPanel::button(StampKind kind) const {
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        if (kOrder[i] == kind) {
            return buttons_[i];
        }
    }
    return nullptr;
}

void StampPanel::refresh() {
    const bool stampActive = state_.activeTool == AnnotationTool::stamp;
    for (std::size_t i = 0; i < kOrder.size(); ++i) {
        buttons_[i]->setSelected(stampActive && kOrder[i] == state_.stampKind);
    }
}

}  // namespace pictavo
