#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QString>

#include "app/screens/back_screen.h"
#include "core/async/task.h"

namespace pictavo {

class CentredColumn;
class DotLabel;
class GlassContainer;
class PillButton;
class TextBlock;

// The local profile: the avatar, the display name (or "Guest") with a button to rename it, the
// sign-in state and a button that tells about signing in. It keeps no state: the owner pushes a
// new name with setDisplayName (after onRename, say).
class ProfileScreen : public BackScreen {
    Q_OBJECT

public:
    struct Actions {
        // The name the user chose, trimmed; empty means "Guest".
        std::function<void(std::string name)> onRename;
        std::function<void()> onSignIn;
        std::function<void()> onBack;
    };
    // Asks the user for a name, starting from `current`; nothing when cancelled.
    using AskName = std::function<Task<std::optional<std::string>>(std::string current)>;

    ProfileScreen(const PictavoPalette& palette, const QString& displayName, Actions actions,
                  AskName askName, QWidget* parent = nullptr);
    ~ProfileScreen() override;

    void setDisplayName(const QString& displayName);
    const QString& displayName() const { return displayName_; }
    // What the name line says: the name, or "Guest" when it is empty.
    QString shownName() const;

    static constexpr double kCardRadius = 20;
    static constexpr int kPaddingH = 32;
    static constexpr int kPaddingV = 26;
    static constexpr int kNameLead = 30;
    static constexpr int kNameGap = 4;
    static constexpr int kEditSize = 26;

    // The parts, for the owner's tests (also by object name: "profileCard", "avatar", "nameText",
    // "editNameButton", "signInStatus", "signInButton").
    GlassContainer* card() const { return card_; }
    CentredColumn* column() const { return column_; }
    TextBlock* nameText() const { return name_; }
    QWidget* editButton() const { return edit_; }
    DotLabel* status() const { return status_; }
    PillButton* signInButton() const { return signIn_; }

    // The rename flow the edit button runs: asks for a name and hands it to onRename.
    Task<void> rename();

protected:
    void layoutBody() override;

private:
    QWidget* buildNameRow();

    QString displayName_;
    Actions actions_;
    AskName askName_;
    GlassContainer* card_ = nullptr;
    CentredColumn* column_ = nullptr;
    QWidget* nameRow_ = nullptr;
    TextBlock* name_ = nullptr;
    QWidget* edit_ = nullptr;
    DotLabel* status_ = nullptr;
    PillButton* signIn_ = nullptr;
};

}  // namespace pictavo
