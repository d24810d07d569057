/*
 * Builds the settings pages and keeps their widgets in line with the draft. The builders lay out
 * titled sections of glass cards and store pointers to the widgets that change later. Callbacks
 * for settings send a changed copy through setDraft, which runs the refresh methods, so a control
 * ends up showing the draft whatever caused the change. The start-at-login switch is the
 * exception: it asks for the change at once and shows the answer. The recording page is a single
 * panel, built only when its tab is listed.
 */
#include <algorithm>
#include <functional>

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/components/base/role_label.h"
#include "app/components/buttons/text_link_button.h"
#include "app/components/glass/glass_container.h"
#include "app/components/glass/hairline_divider.h"
#include "app/components/settings/section_label.h"
#include "app/components/settings/settings_row.h"
#include "app/components/settings/theme_selector.h"
#include "app/components/settings/toggle_switch.h"
#include "app/models/hotkey_preset.h"
#include "app/screens/settings_screen.h"
#include "app/services/key_labels.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"

namespace pictavo {
namespace {

// Returns the column and hands its layout back through the reference, so the caller can fill it.
// The column has no parent yet; it gets one when the caller places it in a layout or a container.
QWidget* transparentColumn(QVBoxLayout*& layout) {
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return column;
}

// A glass card of radius 20 holding `rows` one under the other.
GlassContainer* card(const PictavoPalette& palette, const std::vector<QWidget*>& rows) {
    auto* glass =
        new GlassContainer(palette, GlassContainer::Options{.radius = 20, .inset = std::nullopt});
    QVBoxLayout* layout = nullptr;
    QWidget* column = transparentColumn(layout);
    // addWidget makes each row a child of the column, so the rows are destroyed with the card.
    for (QWidget* row : rows) {
        layout->addWidget(row);
    }
    glass->setChild(column);
    return glass;
}

// Columns are made with a spacing of 0, so the gaps are explicit: 8 between a label and its
// content here, and 24 between sections where the page adds them.
void addSection(QVBoxLayout* layout, const PictavoPalette& palette, const QString& label,
                char16_t icon, QWidget* content) {
    layout->addWidget(new SectionLabel(palette, label, icon));
    layout->addSpacing(8);
    layout->addWidget(content);
}

// The two parts go different ways: the row into a card, the switch into the page struct for later
// refreshes.
struct SwitchRow {
    SettingsRow* row;
    ToggleSwitch* toggle;
};

// A row that ends in a switch showing `value`; a tap anywhere on the row flips it, as a tap on
// the switch does.
SwitchRow switchRow(const PictavoPalette& palette, const QString& title, bool value,
                    const std::function<void(bool)>& change) {
    auto* toggle = new ToggleSwitch(palette, value, change);
    // The row does not move the switch itself. It passes on the opposite of what the switch shows,
    // so a tap while it is off calls change(true), and the callback is left to set the switch to
    // the outcome.
    auto* row = new SettingsRow(palette, title, SettingsRow::Options{},
                                [toggle, change] { change(!toggle->value()); });
    row->setTrailing(toggle);
    return {row, toggle};
}

SettingsRow::Radio radioFor(bool on) {
    return on ? SettingsRow::Radio::on : SettingsRow::Radio::off;
}

}  // namespace

QWidget* SettingsScreen::generalTab() {
    QVBoxLayout* layout = nullptr;
    general_.page = transparentColumn(layout);
    general_.theme = new ThemeSelector(pictavoPalette(), draft_.themeMode(),
                                       [this](ThemeMode mode) { pickTheme(mode); });
    addSection(layout, pictavoPalette(), QStringLiteral("APPEARANCE"), icons::contrast,
               general_.theme);
    layout->addSpacing(24);

    std::vector<QWidget*> rows;
    for (const HotKeyPreset& preset : hotKeyPresets()) {
        // The tap handler outlives this loop, so it captures its own copy of the id.
        const std::string id = preset.id;
        auto* row = new SettingsRow(
            pictavoPalette(), QString::fromStdString(formatHotKey(preset.key, preset.modifiers)),
            SettingsRow::Options{.radio = radioFor(draft_.hotKeyPresetId() == id)},
            [this, id] { setDraft(draft_.copyWith({.hotKeyPresetId = id})); });
        general_.presets.emplace_back(id, row);
        rows.push_back(row);
    }
    rows.push_back(new HairlineDivider(pictavoPalette()));
    auto* title = new QWidget;
    title->setAttribute(Qt::WA_TranslucentBackground);
    auto* titleLayout = new QHBoxLayout(title);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    general_.customLabel = new RoleLabel(pictavoPalette(), QString(), PaletteRole::textPrimary,
                                         TextStyle().withSize(13).font());
    titleLayout->addWidget(general_.customLabel);
    // The stretch takes the free width, so the button that refreshCustomRow appends after it lands
    // at the right end.
    titleLayout->addStretch(1);
    // Starts with no tap handler and the radio off; refreshCustomRow decides both from the draft.
    general_.custom = new SettingsRow(
        pictavoPalette(), title, SettingsRow::Options{.radio = SettingsRow::Radio::off}, nullptr);
    rows.push_back(general_.custom);
    addSection(layout, pictavoPalette(), QStringLiteral("CAPTURE HOTKEY"), icons::keyboard,
               card(pictavoPalette(), rows));
    layout->addSpacing(24);

    // Linux has no separate preferences window once a recorder is there, so the downscaling
    // switch lives here too.
    const SwitchRow downscale = switchRow(
        pictavoPalette(), QStringLiteral("Downscale HiDPI screens"), draft_.downscaleHiDpi(),
        [this](bool value) { setDraft(draft_.copyWith({.downscaleHiDpi = value})); });
    general_.downscale = downscale.toggle;
    addSection(layout, pictavoPalette(), QStringLiteral("SCREENSHOTS"), icons::desktopWindows,
               card(pictavoPalette(), {downscale.row}));
    layout->addSpacing(24);
    layout->addWidget(startupSection());
    // Supplies the custom row's text and button, which are still missing here. It calls the page's
    // own refresh and not setDraft, because setDraft would also reach pages that are not built
    // yet.
    refreshGeneral();
    return general_.page;
}

// The starting value is read once, here. refreshGeneral leaves this switch out, since the draft
// has no say in it.
QWidget* SettingsScreen::startupSection() {
    QVBoxLayout* layout = nullptr;
    QWidget* section = transparentColumn(layout);
    const SwitchRow start =
        switchRow(pictavoPalette(), QStringLiteral("Start Pictavo when I log in"),
                  actions_.startAtLogin.enabled, [this](bool value) {
                      const std::function<bool(bool)>& change = actions_.startAtLogin.change;
                      if (change) {
                          // Shows the answer, not the request: if turning it on fails,
                          // change(true) returns false and the switch goes back to off. The member
                          // is assigned only after this callback is created, but it is read on a
                          // tap, when it is already set.
                          general_.startAtLogin->setValue(change(value));
                      }
                  });
    general_.startAtLogin = start.toggle;
    general_.startAtLogin->setObjectName(QStringLiteral("startAtLoginSwitch"));
    addSection(layout, pictavoPalette(), QStringLiteral("STARTUP"), icons::login,
               card(pictavoPalette(), {start.row}));
    return section;
}

void SettingsScreen::refreshGeneral() {
    // Covers a refresh before generalTab has begun. That method sets the page first, so during the
    // build a refresh has to wait until the widgets used below exist.
    if (!general_.page) {
        return;
    }
    general_.theme->setMode(draft_.themeMode());
    // Every row is set, not just the chosen one, so the row that lost the choice is turned off
    // too. An id that matches no preset turns them all off.
    for (const auto& [id, row] : general_.presets) {
        row->setRadio(radioFor(draft_.hotKeyPresetId() == id), true);
    }
    general_.downscale->setValue(draft_.downscaleHiDpi());
    refreshCustomRow();
}

void SettingsScreen::refreshCustomRow() {
    const bool has = hasCustomHotKey(draft_);
    const std::optional<std::string> recorded = recordedHotKeyLabel(draft_);
    general_.customLabel->setText(recorded ? QString::fromStdString(*recorded)
                                           : QStringLiteral("Custom\u2026"));
    const QString buttonText = has ? QStringLiteral("Change") : QStringLiteral("Record");
    // The button is rebuilt only when its text changes. The first recorded shortcut turns "Record"
    // into "Change" and replaces the button; recording another one keeps it. A pointer taken from
    // customButton() is therefore good only until such a change.
    if (!general_.customButton || general_.customButton->options().text != buttonText) {
        if (general_.customButton) {
            // Possibly inside the button's own tap (a recording that finished at once).
            general_.customButton->hide();
            // Deletion waits for the event loop, because deleting at once would destroy the button
            // while its callback is still running. Hidden until then, it takes no room beside its
            // successor.
            general_.customButton->deleteLater();
        }
        general_.customButton =
            new TextLinkButton(pictavoPalette(),
                               TextLinkButton::Options{.text = buttonText,
                                                       .color = PaletteRole::accent,
                                                       .size = 12,
                                                       .weight = 500,
                                                       .paddingH = 10,
                                                       .paddingV = 4},
                               [this] { recordCustomHotKey().detach(); });
        general_.customButton->setObjectName(QStringLiteral("customHotKeyButton"));
        // The title's layout is reached through the label, so the label must stay a direct child
        // of that title widget.
        general_.customLabel->parentWidget()->layout()->addWidget(general_.customButton);
    }
    // The custom radio can be chosen only once a shortcut has been recorded.
    general_.custom->setRadio(radioFor(draft_.hotKeyPresetId() == "custom"), has);
    // A tap on the row only selects the shortcut already recorded; recording one is the button's
    // job.
    general_.custom->setOnTap(has ? std::function<void()>([this] {
        setDraft(draft_.copyWith({.hotKeyPresetId = std::string("custom")}));
    })
                                  : nullptr);
}

QWidget* SettingsScreen::afterCaptureTab() {
    QVBoxLayout* layout = nullptr;
    afterCapture_.page = transparentColumn(layout);
    // Both switches get their values from the draft as they are made, so this page needs no first
    // refresh.
    const SwitchRow copy = switchRow(
        pictavoPalette(), QStringLiteral("Auto-copy to clipboard"), draft_.autoCopyOnCapture(),
        [this](bool value) { setDraft(draft_.copyWith({.autoCopyOnCapture = value})); });
    const SwitchRow upload = switchRow(
        pictavoPalette(), QStringLiteral("Auto-upload and copy link"), draft_.autoUploadOnCapture(),
        [this](bool value) { setDraft(draft_.copyWith({.autoUploadOnCapture = value})); });
    afterCapture_.autoCopy = copy.toggle;
    afterCapture_.autoUpload = upload.toggle;
    addSection(layout, pictavoPalette(), QStringLiteral("AFTER CAPTURE"), icons::tune,
               card(pictavoPalette(), {copy.row, upload.row}));
    return afterCapture_.page;
}

// There is no check for null here, so this may run only after afterCaptureTab has stored both
// switches.
void SettingsScreen::refreshAfterCapture() {
    afterCapture_.autoCopy->setValue(draft_.autoCopyOnCapture());
    afterCapture_.autoUpload->setValue(draft_.autoUploadOnCapture());
}

QWidget* SettingsScreen::saveFolderTab() {
    QVBoxLayout* layout = nullptr;
    saveFolder_.page = transparentColumn(layout);
    // The title is left empty for refreshSaveFolder to fill in. The tap starts the picker
    // coroutine detached: nothing waits for it, and it updates the draft itself when a folder
    // comes back.
    saveFolder_.row =
        new SettingsRow(pictavoPalette(), QString(), {}, [this] { pickSaveDirectory().detach(); });
    saveFolder_.row->setObjectName(QStringLiteral("saveFolderRow"));
    saveFolder_.row->setTrailing(new RoleLabel(pictavoPalette(),
                                               QString(QChar(icons::chevronRight)),
                                               PaletteRole::textMuted, iconFont(18)));
    addSection(layout, pictavoPalette(), QStringLiteral("DEFAULT SAVE FOLDER"), icons::folder,
               card(pictavoPalette(), {saveFolder_.row}));
    refreshSaveFolder();
    return saveFolder_.page;
}

void SettingsScreen::refreshSaveFolder() {
    if (!saveFolder_.row) {
        return;
    }
    // The row was built from a text title, and this relies on its title widget being a QLabel.
    // With another kind of widget the cast would give null, which the next line does not test.
    auto* title = qobject_cast<QLabel*>(saveFolder_.row->titleWidget());
    // No folder in the draft means the user is asked each time, and pickSaveDirectory then opens
    // the picker with an empty path.
    title->setText(draft_.saveDirectory() ? QString::fromStdString(*draft_.saveDirectory())
                                          : QStringLiteral("Ask me every time"));
}

QWidget* SettingsScreen::recordingTab() {
    // Goes by the tab list, which the constructor must have filled by now. A listed recording tab
    // also guarantees that actions_.recording holds a value, so it can be dereferenced below.
    if (std::find(tabs_.begin(), tabs_.end(), Tab::recording) == tabs_.end()) {
        return nullptr;
    }
    recordingPanel_ = new RecordingSettingsPanel(
        pictavoPalette(), draft_.recording(),
        [this](RecordingSettings next) {
            // setDraft hands the new settings back to this panel through setSettings while the
            // panel's own callback is still running.
            setDraft(draft_.copyWith({.recording = std::move(next)}));
        },
        *actions_.recording);
    return recordingPanel_;
}

}  // namespace pictavo
