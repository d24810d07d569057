#include "app/services/settings_json_parser.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace pictavo {
namespace {

// Builds the value as nlohmann's SAX interface reports it. Each open array or object is a frame
// whose value lives inside its parent's container; a parent's container does not grow while a
// child is open, so the pointers stay valid.
class LinearBuilder : public nlohmann::json_sax<Json> {
public:
    explicit LinearBuilder(int maxNesting) : maxNesting_(maxNesting) {}

    Json take() { return std::move(root_); }

    bool null() override { return add(Json()); }
    bool boolean(bool value) override { return add(Json(value)); }
    bool number_integer(number_integer_t value) override { return add(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return add(Json(value)); }
    bool string(string_t& value) override { return add(Json(std::move(value))); }
    // JSON text has no binary values; only the binary formats report them.
    bool binary(binary_t&) override { return false; }

    bool start_object(std::size_t) override { return open(Json::object()); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }

    bool key(string_t& name) override {
        frames_.back().key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Frame {
        Json* value;
        std::string key;
        std::unordered_map<std::string, std::size_t> members;
    };

    // Places `value` in the open container (or as the whole text) and answers where it went.
    Json* place(Json value) {
        if (frames_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        Frame& frame = frames_.back();
        if (frame.value->is_array()) {
            auto& items = frame.value->get_ref<Json::array_t&>();
            items.push_back(std::move(value));
            return &items.back();
        }
        auto& members = frame.value->get_ref<Json::object_t&>();
        const auto [found, inserted] = frame.members.try_emplace(frame.key, members.size());
        if (!inserted) {
            Json& earlier = (members.begin() + static_cast<std::ptrdiff_t>(found->second))->second;
            earlier = std::move(value);
            return &earlier;
        }
        members.emplace_back(std::move(frame.key), std::move(value));
        return &members.back().second;
    }

    bool add(Json value) {
        place(std::move(value));
        return true;
    }

    bool open(Json container) {
        if (static_cast<int>(frames_.size()) >= maxNesting_) {
            return false;
        }
        Json* value = place(std::move(container));
        frames_.push_back(Frame{value, {}, {}});
        return true;
    }

    bool close() {
        frames_.pop_back();
        return true;
    }

    int maxNesting_;
    Json root_;
    std::vector<Frame> frames_;
};

}  // namespace

std::optional<Json> parseSettingsJson(std::string_view text, int maxNesting) {
    LinearBuilder builder(maxNesting);
    // Strict: one value and nothing but white space after it.
    if (!Json::sax_parse(text.begin(), text.end(), &builder, nlohmann::json::input_format_t::json,
                         true)) {
        return std::nullopt;
    }
    return builder.take();
}

}  // namespace pictavo
