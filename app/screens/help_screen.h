#pragma once

#include <functional>

#include <QString>

#include "app/screens/back_screen.h"

class QScrollArea;

namespace pictavo {

class HelpList;

// Short tips in four sections, in a list that scrolls under the top bar; the first tip names the
// current capture shortcut.
class HelpScreen : public BackScreen {
    Q_OBJECT

public:
    HelpScreen(const PictavoPalette& palette, const QString& shortcutLabel,
               std::function<void()> onBack, QWidget* parent = nullptr);
    ~HelpScreen() override;

    void setShortcutLabel(const QString& shortcutLabel);

    HelpList* list() const { return list_; }
    QScrollArea* scrollArea() const { return scroller_; }

protected:
    void paletteChanged() override;
    void layoutBody() override;

private:
    void styleScrollBar();

    QScrollArea* scroller_ = nullptr;
    HelpList* list_ = nullptr;
};

}  // namespace pictavo
