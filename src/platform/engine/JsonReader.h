#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vr::engine {

// Text that is not valid JSON, or JSON that does not fit the record it is
// read as (a wrong type, a number out of range, a top-level array). Readers
// of damaged files catch this one error kind.
class InvalidJsonError : public std::invalid_argument {
public:
    explicit InvalidJsonError(const std::string& message) : std::invalid_argument(message) {}
};

// Where a value sits in its document, for error messages: a chain of keys and
// indices on the stack, turned into text only when an error is raised.
struct JsonPath {
    const JsonPath* parent = nullptr;
    std::string_view key;
    std::size_t index = 0;
    bool isIndex = false;

    JsonPath Child(std::string_view name) const { return JsonPath{this, name, 0, false}; }
    JsonPath Element(std::size_t i) const { return JsonPath{this, {}, i, true}; }
    std::string ToString() const;
};

// A read-only view of one value inside a JsonDocument; valid while the
// document lives. The typed reads raise InvalidJsonError naming the path.
class JsonNode {
public:
    bool IsNull() const;
    bool IsObject() const;
    bool IsArray() const;

    bool ReadBool(const JsonPath& path) const;
    std::int64_t ReadInt(std::int64_t min, std::int64_t max, const JsonPath& path) const;
    std::uint64_t ReadUInt(std::uint64_t max, const JsonPath& path) const;
    double ReadDouble(const JsonPath& path) const;
    float ReadFloat(const JsonPath& path) const;
    std::string ReadString(const JsonPath& path) const;
    // The text in place, valid while the document lives.
    std::string_view ReadStringView(const JsonPath& path) const;

    // Object members: raises unless this is an object.
    void RequireObject(const JsonPath& path) const;
    std::optional<JsonNode> Find(std::string_view key) const;
    void ForEachMember(const std::function<void(std::string_view, const JsonNode&)>& visit) const;

    // Array elements: Size raises unless this is an array.
    std::size_t ArraySize(const JsonPath& path) const;
    JsonNode At(std::size_t index) const;

    [[noreturn]] static void Fail(const JsonPath& path, std::string_view problem);

private:
    friend class JsonDocument;
    explicit JsonNode(const void* value) : value_(value) {}
    const void* value_;
};

// The boolean that the member `key` of a text's top-level object holds,
// found without building a document, for a question asked of thousands of
// small stored texts. For valid JSON it is what a parse reads (a key given
// twice reads as its last value); none where the object lacks the key, holds
// another kind or null there, or the text does not start as an object.
// Damaged text is not rejected and may give either value, so a caller uses
// it only where a damaged text's answer is settled some other way.
std::optional<bool> PeekTopLevelBool(std::string_view text, std::string_view key);

// A parsed JSON text. Parsing never crashes on damaged input: invalid text
// (bad syntax, bad UTF-8, truncation) raises InvalidJsonError. A leading
// byte-order mark is skipped.
class JsonDocument {
public:
    // `roomAfter` is how many bytes after the text may be read (a string's
    // capacity past its size): with enough, the text is parsed where it
    // lies instead of copied first.
    static JsonDocument Parse(std::string_view text, std::size_t roomAfter = 0);
    ~JsonDocument();
    JsonDocument(JsonDocument&&) noexcept;
    JsonDocument& operator=(JsonDocument&&) noexcept;

    JsonNode Root() const;

private:
    struct Impl;
    explicit JsonDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace vr::engine
