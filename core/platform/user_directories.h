#pragma once

#include <string>

namespace pictavo {

// Where the program keeps its files.
class UserDirectories {
public:
    virtual ~UserDirectories() = default;

    // The folder for the program's own files (settings). It may not exist yet.
    virtual std::string applicationSupportDirectory() const = 0;
    virtual std::string temporaryDirectory() const = 0;
    // The user's videos folder (recordings go into a folder below it).
    virtual std::string videosDirectory() const = 0;
    // The user's pictures folder, where a screenshot is saved unless the user chose a folder.
    virtual std::string picturesDirectory() const = 0;
};

}  // namespace pictavo
