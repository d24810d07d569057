#pragma once

#include <vector>

#include <QWidget>

#include "app/components/base/themed.h"
#include "app/theme/text_runs.h"

namespace pictavo {

// The product name "PICTAVO" in "Outfit" 800 at `size`, letter spacing 0.08 × size: "PICT" in
// `textPrimary` (white in the dark variant), "AVO" in `accent`.
class BrandWordmark : public ThemedWidget {
    Q_OBJECT

public:
    explicit BrandWordmark(const PictavoPalette& palette, double size = 15,
                           QWidget* parent = nullptr);

    double textSize() const { return size_; }

    // The two runs as painted.
    static std::vector<TextRun> runs(const PictavoPalette& palette, double size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    double size_;
};

}  // namespace pictavo
