#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/platform/file_dialog_facility.h"

namespace pictavo {

// The file dialogs as a capture uses them: the save dialog opens in the folder the user chose
// for screenshots, or in the pictures folder while none is chosen, never wherever the program
// happened to be started. Picking a folder is passed on unchanged.
class SaveFolderDialogs : public FileDialogFacility {
public:
    // `startFolder` is asked each time, so a folder chosen meanwhile is used at once.
    SaveFolderDialogs(FileDialogFacility& dialogs, std::function<std::string()> startFolder)
        : dialogs_(dialogs), startFolder_(std::move(startFolder)) {}

    Task<std::optional<std::string>> saveFile(std::string suggested) override;
    Task<std::optional<std::string>> pickFolder(std::string initial) override;

    // `name` inside `folder`; a path already holding a folder stays as it is.
    static std::string inFolder(const std::string& folder, const std::string& name);

private:
    FileDialogFacility& dialogs_;
    std::function<std::string()> startFolder_;
};

}  // namespace pictavo
