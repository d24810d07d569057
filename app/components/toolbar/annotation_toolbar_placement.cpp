// The toolbar's geometry: which entries it shows, how tall the bar is and where the bar and its
// panels go on the screen. Pure functions, so the placement rules can be checked as tables.

#include <algorithm>

#include "app/components/toolbar/annotation_toolbar.h"

namespace pictavo {
namespace {

using Entry = AnnotationToolbar::Entry;

// barHeight and rowTop both count the gap through this test, and buildBar draws its lines before
// the same two entries. All three have to agree, or rows and separators drift apart.
bool separatorBefore(Entry entry) {
    return entry == Entry::undo || entry == Entry::copy;
}

// Keeps an item at least 8 px from the monitor's top and bottom. When it is too tall for that, the
// top edge wins: a 532 px bar on a 400 px monitor gives an upper limit of -140, which max raises
// to 8. Without max the limits would cross, which std::clamp does not allow.
double clampTop(double top, double height, const QRectF& monitor) {
    constexpr double margin = AnnotationToolbar::kMargin;
    const double highest = monitor.top() + margin;
    return std::clamp(top, highest, std::max(highest, monitor.bottom() - height - margin));
}

Entry panelEntry(ToolbarPanel panel) {
    switch (panel) {
        case ToolbarPanel::stamp:
            return Entry::stamp;
        case ToolbarPanel::color:
            return Entry::color;
        case ToolbarPanel::draw:
        case ToolbarPanel::none:
            break;
    }
    return Entry::draw;
}

}  // namespace

const std::vector<Entry>& AnnotationToolbar::entries(bool liveMode) {
    static const std::vector<Entry> live{Entry::move,  Entry::text,   Entry::draw,
                                         Entry::stamp, Entry::eraser, Entry::color,
                                         Entry::undo,  Entry::redo,   Entry::clear};
    // Starts from the live list, so the nine shared entries have the same row offsets in both
    // modes.
    static const std::vector<Entry> capture = [] {
        std::vector<Entry> all = live;
        all.insert(all.end(), {Entry::copy, Entry::save, Entry::upload, Entry::close});
        return all;
    }();
    return liveMode ? live : capture;
}

double AnnotationToolbar::barHeight(bool liveMode) {
    double height = 2 * kBarPadding;
    for (const Entry entry : entries(liveMode)) {
        height += kRowHeight + (separatorBefore(entry) ? kSeparatorHeight : 0);
    }
    return height;
}

// Undo, the seventh entry, gives 6 + 6 * 38 + 13 = 247. For an entry the mode lacks, the result is
// the end of the last row, such as 361 for copy in live mode.
double AnnotationToolbar::rowTop(Entry entry, bool liveMode) {
    double top = kBarPadding;
    for (const Entry e : entries(liveMode)) {
        if (separatorBefore(e)) {
            top += kSeparatorHeight;
        }
        if (e == entry) {
            return top;
        }
        top += kRowHeight;
    }
    return top;
}

ToolbarPanel AnnotationToolbar::togglePanel(ToolbarPanel open, ToolbarPanel panel) {
    return open == panel ? ToolbarPanel::none : panel;
}

AnnotationToolbar::BarPlacement AnnotationToolbar::placeBar(const QRectF& selection,
                                                            const QRectF& monitor, bool liveMode) {
    BarPlacement placement;
    double left = 0;
    // On a monitor 1920 px wide, a selection ending at 1800 needs 1866 and gets the bar at 1810.
    // One from 400 to 1870 would need 1936, so the bar goes left to 342. One that fills the
    // monitor leaves no room on either side, and the bar sits inside at 1864.
    if (selection.right() + kGap + kBarWidth + kMargin <= monitor.right()) {
        left = selection.right() + kGap;
    } else if (selection.left() - kGap - kBarWidth >= monitor.left() + kMargin) {
        left = selection.left() - kGap - kBarWidth;
        // Panels open away from the selection, so a bar on its left sends them further left.
        placement.panelsPreferRight = false;
    } else {
        // Inside along the selection's right edge, or its part on this monitor.
        left = std::min(selection.right(), monitor.right()) - kBarWidth - kMargin;
    }
    const double height = barHeight(liveMode);
    placement.rect = QRectF(left, clampTop(selection.top(), height, monitor), kBarWidth, height);
    return placement;
}

QSizeF AnnotationToolbar::panelPlacementSize(ToolbarPanel panel) {
    switch (panel) {
        case ToolbarPanel::draw:
            return QSizeF(198, 300);
        case ToolbarPanel::stamp:
            return QSizeF(52, 262);
        case ToolbarPanel::color:
            return QSizeF(198, 170);
        case ToolbarPanel::none:
            break;
    }
    return QSizeF();
}

QPointF AnnotationToolbar::placePanel(const BarPlacement& bar, ToolbarPanel panel,
                                      const QRectF& monitor) {
    const QSizeF size = panelPlacementSize(panel);
    const double barLeft = bar.rect.left();
    const double right = barLeft + kBarWidth + kMargin;
    const double left = barLeft - kMargin - size.width();
    double x = 0;
    if (bar.panelsPreferRight) {
        // For the inside bar at 1864, a 198 px panel on the right would end at 2118, so it opens
        // on the left at 1658.
        x = right + size.width() > monitor.right() - kMargin ? left : right;
    } else {
        x = left >= monitor.left() + kMargin ? left : right;
    }
    // The capture offsets serve live mode too, since the panel buttons are among the shared
    // entries. Taking off the padding starts the panel 6 px above its button's row.
    const double top = bar.rect.top() + rowTop(panelEntry(panel), false) - kBarPadding;
    return QPointF(x, clampTop(top, size.height(), monitor));
}

}  // namespace pictavo
