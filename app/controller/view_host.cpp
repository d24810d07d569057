#include "app/controller/view_host.h"

#include <QLayout>
#include <QVBoxLayout>

#include "app/components/base/look_component.h"

namespace pictavo {

namespace {

std::size_t indexOf(View view) {
    return static_cast<std::size_t>(view);
}

}  // namespace

ViewHost::ViewHost() {
    auto* layout = new QVBoxLayout(&container_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

void ViewHost::setFactory(View view, Factory factory) {
    factories_.at(indexOf(view)) = std::move(factory);
}

void ViewHost::show(View view, bool animationsEnabled) {
    if (shown_.widget && shownView_ == view) {
        if (shown_.refresh) {
            shown_.refresh();
        }
        applyPictavoPalette(shown_.widget.get(), palette_);
        setAnimationsEnabledIn(shown_.widget.get(), animationsEnabled);
        return;
    }
    ViewScreen next = build(view);
    setAnimationsEnabledIn(next.widget.get(), animationsEnabled);
    replaceScreen(std::move(next));
    shownView_ = view;
}

ViewScreen ViewHost::build(View view) const {
    const Factory& factory = factories_.at(indexOf(view));
    ViewScreen screen = factory ? factory(palette_) : ViewScreen{};
    if (!screen.widget) {
        screen.widget = std::make_unique<QWidget>();  // a view nobody made a screen for
    }
    return screen;
}

void ViewHost::replaceScreen(ViewScreen next) {
    container_.layout()->addWidget(next.widget.get());
    if (shown_.widget) {
        container_.layout()->removeWidget(shown_.widget.get());
        // The old screen may be the one whose button asked for the change, still inside its
        // event handler: it goes once that has returned.
        QWidget* old = shown_.widget.release();
        old->hide();
        old->deleteLater();
    }
    shown_ = std::move(next);
}

}  // namespace pictavo
