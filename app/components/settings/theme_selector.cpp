/*
 * Puts three segments in a row inside a glass container and turns a tap into a theme mode for the
 * owner. The tap only reports; setMode changes which segment is selected. The table of looks and
 * the array of segments share their indexes, which is how a mode is matched to its segment.
 * Palette and animation calls are passed on through the glass container.
 */
#include "app/components/settings/theme_selector.h"

#include <QHBoxLayout>

#include "app/components/glass/glass_container.h"
#include "app/components/settings/theme_segment.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

struct SegmentLook {
    ThemeMode mode;
    const char* label;
    char16_t icon;
};

// The count of three is repeated in the header's array and in sizeHint's factor, so another mode
// has to be added in all three places.
constexpr std::array<SegmentLook, 3> kSegments{{
    {ThemeMode::system, "System", icons::desktopWindows},
    {ThemeMode::light, "Light", icons::lightMode},
    {ThemeMode::dark, "Dark", icons::darkMode},
}};

constexpr int kInset = 5;

}  // namespace

ThemeSelector::ThemeSelector(const PictavoPalette& palette, ThemeMode mode,
                             std::function<void(ThemeMode)> onPick, QWidget* parent)
    : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    glass_ = new GlassContainer(
        pictavoPalette(),
        GlassContainer::Options{.radius = 100, .inset = QMargins(kInset, kInset, kInset, kInset)},
        this);
    // Created without a parent and handed to the glass container once it is filled.
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (size_t i = 0; i < kSegments.size(); ++i) {
        const SegmentLook look = kSegments[i];
        // `onPick` and `look` are captured by value, since both are gone by the time of a tap.
        auto* segment = new ThemeSegment(pictavoPalette(), QString::fromLatin1(look.label),
                                         look.icon, look.mode == mode, [onPick, look] {
                                             if (onPick) {
                                                 onPick(look.mode);
                                             }
                                         });
        // Equal stretch factors share the spare width evenly.
        layout->addWidget(segment, 1);
        segments_[i] = segment;
    }
    glass_->setChild(row);
}

void ThemeSelector::setMode(ThemeMode mode) {
    for (size_t i = 0; i < kSegments.size(); ++i) {
        segments_[i]->setSelected(kSegments[i].mode == mode);
    }
}

ThemeSegment* ThemeSelector::segment(ThemeMode mode) const {
    // A mode that is not in the table gives null.
    for (size_t i = 0; i < kSegments.size(); ++i) {
        if (kSegments[i].mode == mode) {
            return segments_[i];
        }
    }
    return nullptr;
}

void ThemeSelector::paletteChanged() {
    applyPictavoPalette(glass_, pictavoPalette());
}

void ThemeSelector::setAnimationsEnabled(bool enabled) {
    setAnimationsEnabledIn(glass_, enabled);
}

bool ThemeSelector::isAnimating() const {
    return anyAnimating(glass_);
}

QSize ThemeSelector::sizeHint() const {
    int widest = 0;
    int tallest = 0;
    for (const ThemeSegment* segment : segments_) {
        widest = std::max(widest, segment->sizeHint().width());
        tallest = std::max(tallest, segment->sizeHint().height());
    }
    // Equal segments: each as wide as the widest needs, plus some air.
    return QSize(3 * (widest + 24) + 2 * kInset, tallest + 2 * kInset);
}

void ThemeSelector::resizeEvent(QResizeEvent* e) {
    // The glass container is in no layout, so it has to be given its size here to follow the
    // selector.
    glass_->setGeometry(rect());
    QWidget::resizeEvent(e);
}

}  // namespace pictavo
