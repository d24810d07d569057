/*
 * Builds a card of three rows (shortcut, downscaling, start at login) and turns each user input
 * into a call on `actions_`. Edits to the settings leave as a copy of `settings_` with the new
 * value put in; `settings_` itself changes only in setSettings(), which then refreshes the
 * downscale switch and the shortcut field. The start at login lies outside these settings and
 * follows what its own change callback returns. Recording a shortcut is a coroutine that may end
 * after the screen is gone, so it checks a shared flag before it touches the screen again.
 */
#include "app/screens/preferences_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/components/buttons/icon_button.h"
#include "app/components/glass/glass_container.h"
#include "app/components/glass/hairline_divider.h"
#include "app/components/settings/labeled_row.h"
#include "app/components/settings/shortcut_field.h"
#include "app/components/settings/toggle_switch.h"
#include "app/models/custom_hotkey.h"
#include "app/models/hotkey_preset.h"
#include "app/services/key_labels.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

constexpr int kMarginLeft = 20;
constexpr int kMarginTop = 64;
constexpr int kMarginRight = 20;
constexpr int kMarginBottom = 16;

// The preset id "none" stands for no shortcut. The clear button writes the same string, so the two
// must stay equal.
bool hasShortcut(const AppSettings& settings) {
    return settings.hotKeyPresetId() != "none";
}

}  // namespace

PreferencesScreen::PreferencesScreen(const PictavoPalette& palette, AppSettings settings,
                                     Actions actions, QWidget* parent)
    : BackScreen(palette, QStringLiteral("Preferences"), nullptr, parent),
      settings_(std::move(settings)),
      actions_(std::move(actions)) {
    // The base was built with a null back action; the real one is set once `actions_` holds it.
    setOnBack(actions_.onBack);
    card_ = new GlassContainer(
        pictavoPalette(), GlassContainer::Options{.radius = 20, .inset = QMargins(16, 6, 16, 6)},
        body());
    card_->setObjectName(QStringLiteral("preferencesCard"));
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The slot keeps the field's place in the row, so rebuildField() can swap the field without
    // building the row again.
    fieldSlot_ = new QWidget;
    fieldSlot_->setAttribute(Qt::WA_TranslucentBackground);
    auto* slotLayout = new QHBoxLayout(fieldSlot_);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    clear_ = new IconButton(
        pictavoPalette(),
        IconButton::Options{.icon = icons::backspace,
                            .iconSize = 18,
                            .color = PaletteRole::textMuted,
                            .tooltip = QStringLiteral("Clear shortcut"),
                            .diameter = 32},
        [this] {
            // Only reports the cleared copy. The field goes on showing the old shortcut until the
            // owner calls setSettings().
            if (actions_.onSave) {
                actions_.onSave(settings_.copyWith({.hotKeyPresetId = std::string("none")}));
            }
        });
    clear_->setObjectName(QStringLiteral("clearShortcutButton"));
    layout->addWidget(makeLabeledRow(pictavoPalette(), QStringLiteral("Capture screenshot"),
                                     {fieldSlot_, clear_}));
    layout->addWidget(new HairlineDivider(pictavoPalette()));
    downscale_ = new ToggleSwitch(pictavoPalette(), settings_.downscaleHiDpi(), [this](bool value) {
        if (actions_.onSave) {
            actions_.onSave(settings_.copyWith({.downscaleHiDpi = value}));
        }
    });
    downscale_->setObjectName(QStringLiteral("downscaleSwitch"));
    layout->addWidget(
        makeLabeledRow(pictavoPalette(), QStringLiteral("Downscale HiDPI screens"), {downscale_}));
    layout->addWidget(new HairlineDivider(pictavoPalette()));
    startAtLogin_ =
        new ToggleSwitch(pictavoPalette(), actions_.startAtLogin.enabled, [this](bool value) {
            if (actions_.startAtLogin.change) {
                // The switch takes the value that the change returns, not the one asked for: if
                // the user turns it on and the change returns false, it goes back to off.
                startAtLogin_->setValue(actions_.startAtLogin.change(value));
            }
        });
    startAtLogin_->setObjectName(QStringLiteral("startAtLoginSwitch"));
    layout->addWidget(makeLabeledRow(
        pictavoPalette(), QStringLiteral("Start Pictavo when I log in"), {startAtLogin_}));
    card_->setChild(column);
    // Needs `fieldSlot_` and `clear_`, so it comes after both rows are built.
    rebuildField();
    resize(sizeHint());
}

// record() holds its own reference to this flag and reads it after the screen's members are gone.
PreferencesScreen::~PreferencesScreen() {
    *alive_ = false;
}

void PreferencesScreen::setSettings(AppSettings settings) {
    // Replaced first, because rebuildField() reads the label from `settings_`.
    settings_ = std::move(settings);
    downscale_->setValue(settings_.downscaleHiDpi());
    rebuildField();
}

void PreferencesScreen::rebuildField() {
    const bool set = hasShortcut(settings_);
    const QString label = set ? QString::fromStdString(resolveHotKeyLabel(settings_))
                              : QStringLiteral("Click to record");
    // When text and placeholder state are unchanged, the widget is kept and only the clear button
    // is brought up to date.
    if (field_ && field_->label() == label && field_->isPlaceholder() == !set) {
        clear_->setEnabled(set);
        return;
    }
    if (field_) {
        // Possibly inside the field's own tap (a recording that finished at once).
        field_->hide();
        // The hidden field leaves the row's layout at once but is freed only when control is back
        // in the event loop.
        field_->deleteLater();
    }
    field_ = new ShortcutField(pictavoPalette(), label, !set, [this] { record().detach(); });
    field_->setObjectName(QStringLiteral("shortcutField"));
    fieldSlot_->layout()->addWidget(field_);
    clear_->setEnabled(set);
    layoutBody();
}

Task<void> PreferencesScreen::record() {
    if (!actions_.recordHotKey) {
        co_return;
    }
    // The copy lives in the coroutine's frame, so it stays readable after the wait even if the
    // screen was destroyed meanwhile.
    const std::shared_ptr<bool> alive = alive_;
    const std::optional<RecordedHotKey> recorded = co_await actions_.recordHotKey();
    // `*alive` has to be tested first: `actions_` is a member and may no longer exist. A cancelled
    // recording saves nothing.
    if (!*alive || !recorded || !actions_.onSave) {
        co_return;
    }
    // `settings_` is read after the wait, so settings that arrived during the recording are kept.
    actions_.onSave(withCustomHotKey(settings_, recorded->key, recorded->modifiers));
}

void PreferencesScreen::layoutBody() {
    // Until the constructor has made the card there is nothing to place.
    if (!card_) {
        return;
    }
    // At the top centre of the area inside the margins, as wide as that area allows.
    const QRect area = rect().adjusted(kMarginLeft, kMarginTop, -kMarginRight, -kMarginBottom);
    // At the default 460 x 250 the area is 420 wide (460 - 20 - 20) and 170 high (250 - 64 - 16).
    // The card takes the full width but at most its wanted height; in a window smaller than the
    // margins both are held at 0.
    const QSize wanted = card_->sizeHint();
    const int width = std::max(0, area.width());
    const int height = std::min(wanted.height(), std::max(0, area.height()));
    card_->setGeometry(QRect(area.left(), area.top(), width, height));
}

}  // namespace pictavo
