#pragma once

#include <vector>

#include <QMargins>
#include <QWidget>

#include "app/components/base/themed.h"

namespace pictavo {

// A column of widgets, each centred across the column at the size it wants, with a fixed gap
// before each and a padding around them all; the column takes only the room it needs. A widget that
// wants more width than the column has gets the column's width (its text is cut rather than the
// column widened). Pills are placed by their pill, so a filled pill's shadow takes no room and may
// reach over its neighbours (it is kept beneath them).
class CentredColumn : public ThemedWidget {
    Q_OBJECT

public:
    explicit CentredColumn(const PictavoPalette& palette, QWidget* parent = nullptr);

    // The column takes ownership of `widget`.
    void addItem(QWidget* widget, int gapBefore);
    // Places the items again (after one of them changed the size it wants).
    void relayout();
    // Room kept free around the items. A card's column fills the card and keeps its inner
    // spacing itself, so that a pill's shadow is cut only by the card's edge.
    void setPadding(const QMargins& padding);
    const QMargins& padding() const { return padding_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paletteChanged() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct Item {
        QWidget* widget;
        int gapBefore;
    };
    static QSize wantedSize(const QWidget* widget);

    std::vector<Item> items_;
    QMargins padding_;
};

}  // namespace pictavo
