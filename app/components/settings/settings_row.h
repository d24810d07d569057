#pragma once

#include <QPointer>
#include <functional>

#include "app/components/buttons/ink_button.h"

class QHBoxLayout;

namespace pictavo {

class RoleLabel;

// A dense list row of a settings card: 48 px high, 16 px in on both sides, an optional radio in
// front, the title (a text or a widget of the caller's) and an optional trailing widget. The whole
// row reacts; a disabled row (setOnTap(nullptr)) draws the same and ignores the pointer.
class SettingsRow : public InkButton {
    Q_OBJECT

public:
    enum class Radio { none, off, on };

    struct Options {
        Radio radio = Radio::none;
        bool radioEnabled = true;
    };

    // A text title in `textPrimary`, size 13.
    SettingsRow(const PictavoPalette& palette, const QString& title, Options options,
                std::function<void()> onTap, QWidget* parent = nullptr);
    // A title widget of the caller's; the row takes ownership.
    SettingsRow(const PictavoPalette& palette, QWidget* title, Options options,
                std::function<void()> onTap, QWidget* parent = nullptr);

    // The row takes ownership of `trailing`.
    void setTrailing(QWidget* trailing);
    QWidget* titleWidget() const { return title_; }
    QString titleText() const;
    Radio radio() const { return options_.radio; }
    // Switches a radio row's radio; a row built without one keeps none.
    void setRadio(Radio radio, bool enabled);
    bool radioEnabled() const { return options_.radioEnabled; }

    static constexpr int kHeight = 48;
    QSize sizeHint() const override;

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;
    void paletteChanged() override;

private:
    void build(QWidget* title);

    Options options_;
    QHBoxLayout* layout_ = nullptr;
    QPointer<QWidget> title_;
    RoleLabel* titleLabel_ = nullptr;
    QPointer<QWidget> trailing_;
};

}  // namespace pictavo
