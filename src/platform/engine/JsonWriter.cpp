#include "platform/engine/JsonWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace vr::engine {

using Json = nlohmann::ordered_json;

struct JsonWriter::Impl {
    Json root;
    bool started = false;
    std::vector<Json*> open;
    std::string pendingKey;
    bool hasKey = false;

    // Where the next value goes: the root, the next array element, or the
    // pending member of the open object.
    Json& Slot() {
        if (open.empty()) {
            if (started) {
                throw std::logic_error("JsonWriter: a second top-level value");
            }
            started = true;
            return root;
        }
        Json& top = *open.back();
        if (top.is_array()) {
            top.push_back(nullptr);
            return top.back();
        }
        if (!hasKey) {
            throw std::logic_error("JsonWriter: a value inside an object without a key");
        }
        hasKey = false;
        return top[pendingKey];
    }

    void Put(Json value) { Slot() = std::move(value); }

    void Begin(Json container) {
        Json& slot = Slot();
        slot = std::move(container);
        open.push_back(&slot);
    }

    void End(bool object) {
        if (open.empty() || open.back()->is_object() != object) {
            throw std::logic_error("JsonWriter: unbalanced end");
        }
        open.pop_back();
    }
};

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {}
JsonWriter::~JsonWriter() = default;

void JsonWriter::BeginObject() {
    impl_->Begin(Json::object());
}
void JsonWriter::EndObject() {
    impl_->End(true);
}
void JsonWriter::BeginArray() {
    impl_->Begin(Json::array());
}
void JsonWriter::EndArray() {
    impl_->End(false);
}

void JsonWriter::Key(std::string_view name) {
    impl_->pendingKey.assign(name);
    impl_->hasKey = true;
}

void JsonWriter::Null() {
    impl_->Put(nullptr);
}
void JsonWriter::Bool(bool value) {
    impl_->Put(value);
}
void JsonWriter::Int(std::int64_t value) {
    impl_->Put(value);
}
void JsonWriter::UInt(std::uint64_t value) {
    impl_->Put(value);
}

void JsonWriter::Float(float value) {
    if (!std::isfinite(value)) {
        impl_->Put(nullptr);
        return;
    }
    // The float's shortest text, held as the double nearest to it: that
    // double's own shortest text is the same digits, so 0.1f writes "0.1".
    char buffer[32];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    *end = '\0';
    impl_->Put(error == std::errc() ? std::strtod(buffer, nullptr) : static_cast<double>(value));
}

void JsonWriter::Double(double value) {
    if (!std::isfinite(value)) {
        impl_->Put(nullptr);
        return;
    }
    impl_->Put(value);
}

void JsonWriter::String(std::string_view value) {
    impl_->Put(std::string(value));
}

std::string JsonWriter::ToText(bool indented) const {
    return impl_->root.dump(indented ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vr::engine
