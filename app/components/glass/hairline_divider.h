#pragma once

#include <QWidget>

#include "app/components/base/themed.h"

namespace pictavo {

// A 1-px horizontal line in `hairline` across the full width.
class HairlineDivider : public ThemedWidget {
    Q_OBJECT

public:
    explicit HairlineDivider(const PictavoPalette& palette, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace pictavo
