/*
 * Builds a fixed-height row with a text at the left and the given widgets at the right end. The
 * row is created without a parent, so the caller has to place it; the layout makes the row the
 * parent of the label and the trailing widgets.
 */
#include "app/components/labeled_row.h"

#include <QHBoxLayout>
#include <QLabel>

#include "app/components/look_component.h"
#include "app/theme/text_styles.h"

namespace pictavo {
namespace {

// A text in `textPrimary` that follows the theme.
class RowLabel : public QLabel, public LookComponent {
public:
    RowLabel(const PictavoPalette& palette, const QString& text) : QLabel(text) {
        setFont(TextStyle().withSize(13).font());
        setPictavoPalette(palette);
    }
    void setPictavoPalette(const PictavoPalette& palette) override {
        palette_ = palette;
        // The colour is written into the style sheet as text, so each palette change has to build
        // the sheet again. HexArgb keeps the alpha.
        setStyleSheet(QString("color: %1;").arg(palette.textPrimary().name(QColor::HexArgb)));
    }
    const PictavoPalette& pictavoPalette() const override { return palette_; }

private:
    PictavoPalette palette_;
};

}  // namespace

QWidget* makeLabeledRow(const PictavoPalette& palette, const QString& label,
                        const std::vector<QWidget*>& trailing) {
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    row->setFixedHeight(48);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new RowLabel(palette, label));
    // The stretch takes all spare width, which pushes the trailing widgets to the right edge.
    layout->addStretch(1);
    for (QWidget* widget : trailing) {
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    }
    return row;
}

}  // namespace pictavo
