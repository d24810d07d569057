#pragma once

#include <QWidget>

#include "app/components/base/look_component.h"

namespace pictavo {

// A 1-px horizontal line in `hairline` across the full width.
class HairlineDivider : public QWidget, public LookComponent {
    Q_OBJECT

public:
    explicit HairlineDivider(const PictavoPalette& palette, QWidget* parent = nullptr);

    void setPictavoPalette(const PictavoPalette& palette) override;
    const PictavoPalette& pictavoPalette() const override { return palette_; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    PictavoPalette palette_;
};

}  // namespace pictavo
