#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "app/screens/back_screen.h"
#include "app/screens/recording_shortcuts.h"

class QScrollArea;

namespace pictavo {

class HelpList;

// Short tips in four sections, in a list that scrolls under the top bar; the first tip names the
// current capture shortcut, and a last one the recording shortcuts that are set.
class HelpScreen : public BackScreen {
    Q_OBJECT

public:
    // `recordingShortcuts` is none when there is no recorder.
    HelpScreen(const PictavoPalette& palette, const QString& shortcutLabel,
               std::function<void()> onBack,
               std::optional<RecordingShortcuts> recordingShortcuts = std::nullopt,
               QWidget* parent = nullptr);
    ~HelpScreen() override;

    void setShortcutLabel(const QString& shortcutLabel);
    void setRecordingShortcuts(const std::optional<RecordingShortcuts>& recordingShortcuts);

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
