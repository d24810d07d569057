/*
 * Puts the start folder, asked for at each save, before the suggested name and leaves showing both
 * dialogs to the wrapped facility.
 */
#include "app/controller/save_folder_dialogs.h"

namespace pictavo {

std::string SaveFolderDialogs::inFolder(const std::string& folder, const std::string& name) {
    // With no folder the name stays bare; "/pics" and "/pics/" both turn "a.png" into
    // "/pics/a.png".
    if (folder.empty() || name.find('/') != std::string::npos) {
        return name;
    }
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

Task<std::optional<std::string>> SaveFolderDialogs::saveFile(std::string suggested) {
    FileDialogFacility& dialogs = dialogs_;
    std::optional<std::string> chosen =
        co_await dialogs.saveFile(inFolder(startFolder_(), suggested));
    co_return chosen;
}

Task<std::optional<std::string>> SaveFolderDialogs::pickFolder(std::string initial) {
    FileDialogFacility& dialogs = dialogs_;
    std::optional<std::string> chosen = co_await dialogs.pickFolder(std::move(initial));
    co_return chosen;
}

}  // namespace pictavo
