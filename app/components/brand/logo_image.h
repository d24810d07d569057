#pragma once

#include <QImage>
#include <QWidget>

namespace pictavo {

// The application logo ("assets/images/app_logo.png") drawn smoothly at a fixed size, its corners
// optionally rounded (the top bar's 24 × 24 logo has radius 6).
class LogoImage : public QWidget {
    Q_OBJECT

public:
    explicit LogoImage(int size, double cornerRadius = 0, QWidget* parent = nullptr);

    static constexpr const char* kPath = ":/assets/images/app_logo.png";

    QSize sizeHint() const override { return QSize(size_, size_); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int size_;
    double cornerRadius_;
    QImage scaled_;
};

}  // namespace pictavo
