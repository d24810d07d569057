// Feeds arbitrary bytes to the settings reader as the text of settings.json, the way `load`
// reads it. Checks that reading never throws or crashes, that a rejected text gives the
// defaults, and that a record that was read survives writing and reading back unchanged. The
// reader's own JSON parser must agree with nlohmann's on every text both accept in full.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/services/settings_json_parser.h"
#include "app/services/settings_service.h"

using namespace pictavo;

namespace {

// nlohmann's parser has no depth limit of its own, so it is only asked about texts the settings
// parser takes (a refused text may be too deep for its recursion) and about texts that hold no
// bracket at all, where depth cannot be the reason.
void compareWithNlohmann(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        return;  // nlohmann stops reading there
    }
    const std::optional<Json> ours = parseSettingsJson(text, SettingsService::kMaxNesting);
    if (!ours && text.find_first_of("[{") != std::string_view::npos) {
        return;
    }
    const Json theirs = Json::parse(text.begin(), text.end(), nullptr, false);
    if (ours.has_value() == theirs.is_discarded() || (ours && *ours != theirs)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    compareWithNlohmann(text);

    const std::optional<AppSettings> parsed = tryParseSettingsText(text);
    const AppSettings loaded = parseSettingsText(text);
    if (!parsed) {
        if (!(loaded == AppSettings{})) {
            std::abort();  // a rejected file must give the defaults
        }
        return 0;
    }
    if (!(loaded == *parsed)) {
        std::abort();
    }
    // The record through its JSON value and through the file's text.
    if (!(AppSettings::fromJson(parsed->toJson()) == *parsed)) {
        std::abort();
    }
    const std::string written = encodeSettings(*parsed);
    const std::optional<AppSettings> reread = tryParseSettingsText(written);
    if (!reread || !(*reread == *parsed)) {
        std::abort();
    }
    // Writing is stable: what was written once is written again byte for byte.
    if (encodeSettings(*reread) != written) {
        std::abort();
    }
    return 0;
}
