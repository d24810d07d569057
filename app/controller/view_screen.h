#pragma once

#include <QWidget>
#include <functional>
#include <memory>

namespace pictavo {

// A view's screen as its factory made it, with the one way to push the controller's current
// values into it again; a screen that keeps what it was built with (or its own draft) has none.
struct ViewScreen {
    std::unique_ptr<QWidget> widget;
    std::function<void()> refresh;
};

}  // namespace pictavo
