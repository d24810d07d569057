#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QWidget>

#include "app/components/base/themed.h"
#include "app/screens/recording_shortcuts.h"

namespace pictavo {

class GlassContainer;
class HelpTip;
class TextBlock;

// The help screen's content: four sections, each an `eyebrow` heading (4 px in, 8 px above its
// card) over a glass card of tips, 20 px apart, within margins of 20 left, 68 top, 20 right and
// 20 bottom. Its height follows its width (tips break between words), for a scroll area.
// With a recorder and at least one recording shortcut set, the last card ends with a tip that
// names them.
class HelpList : public ThemedWidget {
    Q_OBJECT

public:
    HelpList(const PictavoPalette& palette, const QString& shortcutLabel,
             const std::optional<RecordingShortcuts>& recordingShortcuts = std::nullopt,
             QWidget* parent = nullptr);

    static constexpr int kMarginLeft = 20;
    static constexpr int kMarginTop = 68;
    static constexpr int kMarginRight = 20;
    static constexpr int kMarginBottom = 20;
    static constexpr int kSectionGap = 20;
    static constexpr int kHeadingInset = 4;
    static constexpr int kHeadingGap = 8;
    static constexpr double kCardRadius = 20;
    static constexpr int kCardPaddingH = 16;
    static constexpr int kCardPaddingV = 6;

    // The first tip's text for a shortcut label.
    static QString captureTip(const QString& shortcutLabel);
    void setShortcutLabel(const QString& shortcutLabel);
    // The recording tip's text: the shortcuts that are set, in the order record, pause, overlay;
    // empty (no tip) without a recorder or without any of them.
    static QString recordingTip(const std::optional<RecordingShortcuts>& shortcuts);
    void setRecordingShortcuts(const std::optional<RecordingShortcuts>& shortcuts);

    std::vector<TextBlock*> headings() const;
    std::vector<GlassContainer*> cards() const;
    std::vector<HelpTip*> tips() const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paletteChanged() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Section {
        TextBlock* heading;
        GlassContainer* card;
        QWidget* tipColumn;
        std::vector<HelpTip*> tips;
    };
    // Places everything for `width` and answers the height it took; only measures when `place`
    // is false.
    int layoutFor(int width, bool place) const;
    void relayout();

    std::vector<Section> sections_;
    // The last tip of the last card while it is shown.
    HelpTip* recordingTip_ = nullptr;
};

}  // namespace pictavo
