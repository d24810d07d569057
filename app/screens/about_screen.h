#pragma once

#include <functional>

#include <QString>

#include "app/screens/back_screen.h"

namespace pictavo {

class CentredColumn;
class GlassContainer;
class PillButton;

// What Pictavo is and who makes it: the logo, the wordmark, the version, one sentence, the maker's
// by-line, a link to the maker's web site and the copyright line.
class AboutScreen : public BackScreen {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> onBack;
        // Opens a web address in the default browser; whether it worked is not reported.
        std::function<void(QString url)> openUrl;
    };

    AboutScreen(const PictavoPalette& palette, Actions actions, QWidget* parent = nullptr);
    ~AboutScreen() override;

    static constexpr double kCardRadius = 20;
    static constexpr int kPaddingH = 32;
    static constexpr int kPaddingV = 20;
    static constexpr int kLogoSize = 64;
    static constexpr double kWordmarkSize = 22;

    // The parts, for the owner's tests (also by object name: "aboutCard", "websiteButton").
    GlassContainer* card() const { return card_; }
    CentredColumn* column() const { return column_; }
    PillButton* websiteButton() const { return website_; }

protected:
    void layoutBody() override;

private:
    Actions actions_;
    GlassContainer* card_ = nullptr;
    CentredColumn* column_ = nullptr;
    PillButton* website_ = nullptr;
};

}  // namespace pictavo
