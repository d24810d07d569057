#pragma once

#include <string>

#include "core/platform/user_directories.h"

namespace pictavo {

// The user's folders as the XDG base-directory rules and Qt's standard paths give them. Each
// call reads the environment again.
class XdgUserDirectories : public UserDirectories {
public:
    // $XDG_CONFIG_HOME/pictavo when XDG_CONFIG_HOME is an absolute path (the XDG rules ignore a
    // relative one), else $HOME/.config/pictavo.
    std::string applicationSupportDirectory() const override;
    // Qt's temporary folder: $TMPDIR (symbolic links resolved) when it names an existing
    // folder, else /tmp.
    std::string temporaryDirectory() const override;
    // QStandardPaths' videos location (user-dirs.dirs' XDG_VIDEOS_DIR, usually ~/Videos).
    std::string videosDirectory() const override;
    // QStandardPaths' pictures location (user-dirs.dirs' XDG_PICTURES_DIR, usually ~/Pictures).
    std::string picturesDirectory() const override;
};

}  // namespace pictavo
