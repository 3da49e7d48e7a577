#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vr::engine {

// The two texts of a document: on one line, or indented by four spaces a
// level with a member's key followed by ": " and empty containers kept on
// one line.
enum class JsonForm { Compact, Indented };

// Builds one JSON document by calls, without exposing the JSON library to the
// headers that use it (records and their serialisers). The text is written in
// its form as the calls come, and is the JSON library's own dump of the same
// document byte for byte. Object members keep the order they were written in;
// a key written twice in one object keeps its first place with its last value.
// Floats are written in their shortest form that reads back to the same
// float; non-finite numbers are written as null.
class JsonWriter {
public:
    // `expectedSize` is room made before the first call: the size of the last
    // text of the same record spares the copies of a growing text.
    explicit JsonWriter(JsonForm form = JsonForm::Compact, std::size_t expectedSize = 0);
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    void BeginObject();
    // An object whose keys the caller writes once each, as a record's
    // fields are: the same text as BeginObject's at less cost, since no
    // earlier key is looked for. A key written twice is a fault (raised in
    // builds with assertions, a repeated member in the text otherwise).
    void BeginRecord();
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

    // The document of the calls so far, with every open container closed.
    std::string ToText() const&;
    // The same, handing over the text without a copy; the writer is spent.
    std::string ToText() &&;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vr::engine
