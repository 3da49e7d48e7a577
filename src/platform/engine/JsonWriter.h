#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vr::engine {

// Builds one JSON document by calls, without exposing the JSON library to the
// headers that use it (records and their serialisers). Object members keep
// the order they were written in. Floats are written in their shortest form
// that reads back to the same float; non-finite numbers are written as null.
class JsonWriter {
public:
    JsonWriter();
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The name of the next value inside an object.
    void Key(std::string_view name);

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    void UInt(std::uint64_t value);
    void Float(float value);
    void Double(double value);
    // Text that is not valid UTF-8 is written with replacement characters.
    void String(std::string_view value);

    // Compact, or indented by four spaces.
    std::string ToText(bool indented) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vr::engine
