/*
 * Runs the tabbed settings window around one draft of the settings. The constructor first fixes
 * the list of tabs, then builds the bar and the pages, which are stacked in one scroll area with
 * only the selected page visible. An edit to a setting makes a changed copy of the draft and
 * passes it to setDraft, which stores it and refreshes the pages from it. Saving hands the draft
 * to the owner and then leaves through onBack. The folder picker and the shortcut recorder are
 * coroutines that may outlast the window, so they check a shared flag before touching it again.
 */
#include "app/screens/settings_screen.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/components/buttons/pill_button.h"
#include "app/components/glass/app_window_bar.h"
#include "app/components/settings/settings_row.h"
#include "app/components/settings/settings_tab_bar.h"
#include "app/models/custom_hotkey.h"

namespace pictavo {
namespace {

constexpr int kMarginLeft = 20;
constexpr int kMarginTop = 68;
constexpr int kMarginRight = 20;
constexpr int kMarginBottom = 20;

}  // namespace

QString SettingsScreen::tabLabel(Tab tab) {
    switch (tab) {
        case Tab::general:
            return QStringLiteral("Settings");
        case Tab::afterCapture:
            return QStringLiteral("After capture");
        case Tab::saveFolder:
            return QStringLiteral("Save folder");
        case Tab::recording:
            return QStringLiteral("Recording");
    }
    // Reached only with a value outside the enum; the switch has no default, so compilers that
    // warn about unhandled enumerators can point here when a tab is added.
    return {};
}

SettingsScreen::SettingsScreen(const PictavoPalette& palette, AppSettings settings,
                               bool recordingAvailable, Actions actions, QWidget* parent)
    : BackScreen(palette, QStringLiteral("Settings"), nullptr, parent),
      draft_(std::move(settings)),
      actions_(std::move(actions)) {
    setOnBack(actions_.onBack);
    tabs_ = {Tab::general, Tab::afterCapture, Tab::saveFolder};
    // recordingTab() dereferences actions_.recording on the strength of this entry alone, so the
    // tab must not be listed without it.
    if (recordingAvailable && actions_.recording) {
        tabs_.push_back(Tab::recording);
    }
    std::vector<QString> labels;
    for (const Tab tab : tabs_) {
        labels.push_back(tabLabel(tab));
    }
    // The bar reports a position, which tabs_ turns back into a tab, so the labels must keep the
    // order of tabs_: position 2 is the save folder.
    tabBar_ = new SettingsTabBar(pictavoPalette(), labels, 0, [this](int index) {
        selectTab(tabs_[static_cast<size_t>(index)]);
    });
    bar()->setTabs(tabBar_);
    save_ = new PillButton(pictavoPalette(),
                           PillButton::Options{.labelText = QStringLiteral("Save"),
                                               .icon = std::nullopt,
                                               .compact = true,
                                               .glass = false},
                           [this] { save(); });
    save_->setObjectName(QStringLiteral("saveButton"));
    save_->setContentsMargins(4, 0, 4, 0);
    bar()->setActions({save_});

    scroller_ = new QScrollArea(body());
    scroller_->setFrameShape(QFrame::NoFrame);
    scroller_->setWidgetResizable(true);
    scroller_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller_->setAttribute(Qt::WA_TranslucentBackground);
    scroller_->viewport()->setAutoFillBackground(false);
    // Created without a parent; setWidget below gives it to the scroll area, which then owns it.
    pages_ = new QWidget;
    pages_->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(pages_);
    layout->setContentsMargins(kMarginLeft, kMarginTop, kMarginRight, kMarginBottom);
    layout->setSpacing(0);
    layout->addWidget(generalTab());
    layout->addWidget(afterCaptureTab());
    layout->addWidget(saveFolderTab());
    if (QWidget* recording = recordingTab()) {
        layout->addWidget(recording);
    }
    // Hidden pages take no room in the layout, and the stretch takes the spare height, so a short
    // page stays at the top.
    layout->addStretch(1);
    scroller_->setWidget(pages_);
    // Must follow the page builders: selectTab calls setVisible on the page of every listed tab,
    // and those pointers are null until the builders have run.
    selectTab(Tab::general);
    resize(sizeHint());
}

// Waiting coroutines hold their own reference to the flag, so they can still read it after the
// members are gone.
SettingsScreen::~SettingsScreen() {
    *alive_ = false;
}

QWidget* SettingsScreen::pageOf(Tab tab) const {
    switch (tab) {
        case Tab::general:
            return general_.page;
        case Tab::afterCapture:
            return afterCapture_.page;
        case Tab::saveFolder:
            return saveFolder_.page;
        case Tab::recording:
            return recordingPanel_;
    }
    return nullptr;
}

SettingsRow* SettingsScreen::presetRow(const std::string& id) const {
    for (const auto& [presetId, row] : general_.presets) {
        if (presetId == id) {
            return row;
        }
    }
    return nullptr;
}

void SettingsScreen::selectTab(Tab tab) {
    tab_ = tab;
    for (size_t i = 0; i < tabs_.size(); ++i) {
        pageOf(tabs_[i])->setVisible(tabs_[i] == tab);
        if (tabs_[i] == tab) {
            tabBar_->setCurrent(static_cast<int>(i));
        }
    }
}

// The draft is stored first because the refresh methods read draft_. All built pages are
// refreshed, hidden ones too, so selecting a tab needs no refresh of its own.
void SettingsScreen::setDraft(AppSettings draft) {
    draft_ = std::move(draft);
    refreshGeneral();
    refreshAfterCapture();
    refreshSaveFolder();
    if (recordingPanel_) {
        recordingPanel_->setSettings(draft_.recording());
    }
}

void SettingsScreen::save() {
    // Handed over without waiting: the owner takes the new settings as current at once, so the
    // theme that onBack restores is the saved one.
    const AppSettings saved = draft_;
    // Held in a local, so nothing after the onSave call reads a member of the screen.
    const std::function<void()> onBack = actions_.onBack;
    if (actions_.onSave) {
        actions_.onSave(saved);
    }
    if (onBack) {
        onBack();
    }
}

void SettingsScreen::pickTheme(ThemeMode mode) {
    setDraft(draft_.copyWith({.themeMode = mode}));
    if (actions_.onThemePreview) {
        actions_.onThemePreview(mode);
    }
}

Task<void> SettingsScreen::pickSaveDirectory() {
    if (!actions_.pickFolder) {
        co_return;
    }
    // After the wait the screen may be gone, so this local copy is what gets tested before any
    // member is used.
    const std::shared_ptr<bool> alive = alive_;
    const std::string initial = draft_.saveDirectory().value_or(std::string());
    const std::optional<std::string> folder = co_await actions_.pickFolder(initial);
    if (*alive && folder) {
        // Starts from the draft as it is now, not as it was when the picker opened, so edits made
        // in the meantime are kept.
        setDraft(draft_.copyWith({.saveDirectory = *folder}));
    }
}

Task<void> SettingsScreen::recordCustomHotKey() {
    if (!actions_.recordHotKey) {
        co_return;
    }
    const std::shared_ptr<bool> alive = alive_;
    const std::optional<RecordedHotKey> recorded = co_await actions_.recordHotKey();
    if (*alive && recorded) {
        setDraft(withCustomHotKey(draft_, recorded->key, recorded->modifiers));
    }
}

void SettingsScreen::layoutBody() {
    // The list fills the screen and scrolls under the translucent bar; its margins keep the
    // content clear of the bar at rest.
    scroller_->setGeometry(rect());
}

}  // namespace pictavo
