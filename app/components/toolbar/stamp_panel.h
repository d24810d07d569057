#pragma once

#include <array>
#include <functional>
#include <optional>

#include "app/annotation/annotation.h"
#include "app/components/glass/glass_container.h"

namespace pictavo {

class PanelButton;

// The toolbar's pop-out for stamps: one column of the six stamp glyphs. The current stamp is shown
// selected only while the stamp tool is active.
class StampPanel : public GlassContainer {
    Q_OBJECT

public:
    struct State {
        std::optional<AnnotationTool> activeTool;
        StampKind stampKind = StampKind::check;
        friend bool operator==(const State&, const State&) = default;
    };

    static constexpr std::array<StampKind, 6> kOrder{StampKind::check, StampKind::arrow,
                                                     StampKind::cross, StampKind::heart,
                                                     StampKind::star,  StampKind::question};

    StampPanel(const PictavoPalette& palette, std::function<void(StampKind)> chooseStamp,
               State state, QWidget* parent = nullptr);

    void setState(const State& state);
    const State& state() const { return state_; }
    PanelButton* button(StampKind kind) const;

private:
    void refresh();

    std::function<void(StampKind)> chooseStamp_;
    State state_;
    std::array<PanelButton*, 6> buttons_{};
};

}  // namespace pictavo
