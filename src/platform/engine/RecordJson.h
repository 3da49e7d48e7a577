#pragma once

// The plain-record JSON reader and writer.
//
// A record lists its serialisable fields once, in declaration order:
//
//     struct Stat {
//         std::string IdKey;
//         int Level = 1;
//         Rarity Kind = Rarity::Common;
//         template <class V> void Fields(V& v) { v("IdKey", IdKey); v("Level", Level); v("Kind", Kind); }
//     };
//
// A record's own header needs no include for this. Semantics, relied on by
// every save file and data file:
// - Writing: keys are the listed names in the listed order; enums are their
//   integer values; nested records are objects, std::vector and
//   std::map<std::string, T> are arrays and objects. A null
//   std::shared_ptr<Record> is written as the record's default object (and a
//   null list element too), so a record saved and read again always has its
//   nested records; past ten levels of objects (the record itself counted)
//   it is written as null, which keeps self-referencing records finite.
//   No record writes an empty text.
// - Reading: a missing key keeps the field's value, null counts as missing,
//   unknown keys are ignored, a nested shared record is read into a fresh
//   object. Empty or white-space text is no record. Invalid JSON, a
//   top-level value that is not an object, and a value of the wrong type or
//   out of range for its field all raise InvalidJsonError; the reader never
//   crashes on damaged text and never leaves a record half read (the
//   overwrite form reads into a copy first).
// - Fields not listed (run-time links, date-times) are never read or written.
// - A record with `void AfterRead()` has it called once its fields are read;
//   whatever it throws is an InvalidJsonError at the record's path, so a
//   field whose text only the record can check fails the read like bad JSON.
// - A type of its own that is stored as a JSON string specialises
//   JsonText<T> with `static std::string ToText(const T&)` and
//   `static T FromText(std::string_view)` (throwing on bad text).

#include "platform/engine/JsonReader.h"
#include "platform/engine/JsonWriter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vr::engine {

template <class T>
struct JsonText;

namespace detail {

struct FieldProbe {
    template <class F>
    void operator()(std::string_view, F&) {}
};

template <class T>
concept JsonTextType = requires(const T& value, std::string_view text) {
    { JsonText<T>::ToText(value) } -> std::convertible_to<std::string>;
    { JsonText<T>::FromText(text) } -> std::convertible_to<T>;
};

template <class T>
concept JsonRecordType = std::is_class_v<T> && requires(T& record, FieldProbe& probe) {
    record.Fields(probe);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T>
struct IsStringMap : std::false_type {};
template <class T, class C, class A>
struct IsStringMap<std::map<std::string, T, C, A>> : std::true_type {};

template <class T>
inline constexpr bool kUnsupported = false;

inline constexpr int kMaxDefaultDepth = 10;

template <class T>
void WriteValue(JsonWriter& w, const T& value, int depth);

struct FieldWriter {
    JsonWriter& writer;
    int depth;
    template <class F>
    void operator()(std::string_view key, const F& field) {
        writer.Key(key);
        WriteValue(writer, field, depth);
    }
};

template <class T>
void WriteValue(JsonWriter& w, const T& value, int depth) {
    if constexpr (std::is_same_v<T, bool>) {
        w.Bool(value);
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        if constexpr (std::is_signed_v<U>) {
            w.Int(static_cast<std::int64_t>(static_cast<U>(value)));
        } else {
            w.UInt(static_cast<std::uint64_t>(static_cast<U>(value)));
        }
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) {
            w.Int(static_cast<std::int64_t>(value));
        } else {
            w.UInt(static_cast<std::uint64_t>(value));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        w.Float(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        w.Double(static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.String(value);
    } else if constexpr (JsonTextType<T>) {
        w.String(JsonText<T>::ToText(value));
    } else if constexpr (JsonRecordType<T>) {
        w.BeginRecord();
        FieldWriter fields{w, depth + 1};
        // Fields() only hands out references; the writer never changes them.
        const_cast<T&>(value).Fields(fields);
        w.EndObject();
    } else if constexpr (IsSharedPtr<T>::value) {
        using E = typename T::element_type;
        if (value) {
            WriteValue(w, static_cast<const E&>(*value), depth);
        } else if (depth < kMaxDefaultDepth) {
            const E fallback{};
            WriteValue(w, fallback, depth);
        } else {
            w.Null();
        }
    } else if constexpr (IsVector<T>::value) {
        w.BeginArray();
        for (const auto& element : value) {
            WriteValue(w, static_cast<const typename T::value_type&>(element), depth + 1);
        }
        w.EndArray();
    } else if constexpr (IsStringMap<T>::value) {
        w.BeginObject();
        for (const auto& [key, element] : value) {
            w.Key(key);
            WriteValue(w, element, depth + 1);
        }
        w.EndObject();
    } else {
        static_assert(kUnsupported<T>, "This field type has no JSON form; give it Fields() or JsonText<T>.");
    }
}

template <class T>
void ReadValue(const JsonNode& node, T& out, const JsonPath& path);

struct FieldReader {
    const JsonNode& node;
    const JsonPath& path;
    template <class F>
    void operator()(std::string_view key, F& field) {
        std::optional<JsonNode> child = node.Find(key);
        if (!child || child->IsNull()) {
            return;
        }
        ReadValue(*child, field, path.Child(key));
    }
};

template <class T>
T ReadElement(const JsonNode& node, const JsonPath& path) {
    T element{};
    if (!node.IsNull()) {
        ReadValue(node, element, path);
    } else if constexpr (IsSharedPtr<T>::value) {
        element = std::make_shared<typename T::element_type>();
    }
    return element;
}

template <class T>
void ReadValue(const JsonNode& node, T& out, const JsonPath& path) {
    if constexpr (std::is_same_v<T, bool>) {
        out = node.ReadBool(path);
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        U raw{};
        ReadValue(node, raw, path);
        out = static_cast<T>(raw);
    } else if constexpr (std::is_integral_v<T>) {
        if constexpr (std::is_signed_v<T>) {
            out = static_cast<T>(
                node.ReadInt(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), path));
        } else {
            out = static_cast<T>(node.ReadUInt(std::numeric_limits<T>::max(), path));
        }
    } else if constexpr (std::is_same_v<T, float>) {
        out = node.ReadFloat(path);
    } else if constexpr (std::is_floating_point_v<T>) {
        out = static_cast<T>(node.ReadDouble(path));
    } else if constexpr (std::is_same_v<T, std::string>) {
        out = node.ReadString(path);
    } else if constexpr (JsonTextType<T>) {
        const std::string_view text = node.ReadStringView(path);
        try {
            out = JsonText<T>::FromText(text);
        } catch (const std::exception& error) {
            JsonNode::Fail(path, error.what());
        }
    } else if constexpr (JsonRecordType<T>) {
        node.RequireObject(path);
        FieldReader fields{node, path};
        out.Fields(fields);
        if constexpr (requires { out.AfterRead(); }) {
            try {
                out.AfterRead();
            } catch (const InvalidJsonError&) {
                throw;
            } catch (const std::exception& error) {
                JsonNode::Fail(path, error.what());
            }
        }
    } else if constexpr (IsSharedPtr<T>::value) {
        auto fresh = std::make_shared<typename T::element_type>();
        ReadValue(node, *fresh, path);
        out = std::move(fresh);
    } else if constexpr (IsVector<T>::value) {
        const std::size_t count = node.ArraySize(path);
        T result;
        result.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            result.push_back(ReadElement<typename T::value_type>(node.At(i), path.Element(i)));
        }
        out = std::move(result);
    } else if constexpr (IsStringMap<T>::value) {
        node.RequireObject(path);
        T result;
        node.ForEachMember([&](std::string_view key, const JsonNode& element) {
            result.insert_or_assign(std::string(key),
                                    ReadElement<typename T::mapped_type>(element, path.Child(key)));
        });
        out = std::move(result);
    } else {
        static_assert(kUnsupported<T>, "This field type has no JSON form; give it Fields() or JsonText<T>.");
    }
}

// Empty or white-space text: no document.
bool IsBlankJson(std::string_view text);

}  // namespace detail

template <class T>
concept JsonRecord = detail::JsonRecordType<T>;

class RecordJson {
public:
    template <JsonRecord T>
    static std::string ToJson(const T& record, bool prettyPrint = false) {
        // The size of the record's last text in each form: a record is saved
        // again and again at about the same size (the message history at
        // every post), so its room is made at once.
        static std::atomic<std::size_t> lastSizes[2];
        std::atomic<std::size_t>& lastSize = lastSizes[prettyPrint ? 1 : 0];
        JsonWriter writer(prettyPrint ? JsonForm::Indented : JsonForm::Compact,
                          lastSize.load(std::memory_order_relaxed));
        detail::WriteValue(writer, record, 0);
        std::string text = std::move(writer).ToText();
        lastSize.store(text.size(), std::memory_order_relaxed);
        return text;
    }

    // No record writes an empty text.
    template <JsonRecord T>
    static std::string ToJson(const std::shared_ptr<T>& record, bool prettyPrint = false) {
        return record ? ToJson(*record, prettyPrint) : std::string();
    }

    // A new record from the text; none for empty text.
    template <JsonRecord T>
    static std::optional<T> FromJson(std::string_view text) {
        if (detail::IsBlankJson(text)) {
            return std::nullopt;
        }
        T record{};
        ReadRoot(text, record);
        return record;
    }

    // `roomAfter`: bytes past the text's end that may be read, as JsonDocument::Parse takes them.
    template <JsonRecord T>
    static std::shared_ptr<T> FromJsonShared(std::string_view text, std::size_t roomAfter = 0) {
        if (detail::IsBlankJson(text)) {
            return nullptr;
        }
        auto record = std::make_shared<T>();
        ReadRoot(text, *record, roomAfter);
        return record;
    }

    // Reads the text over an existing record: listed keys replace fields,
    // missing ones keep them. Returns false, changing nothing, for empty text;
    // on an error the record is unchanged.
    template <JsonRecord T>
    static bool FromJsonOverwrite(std::string_view text, T& record) {
        if (detail::IsBlankJson(text)) {
            return false;
        }
        T copy = record;
        ReadRoot(text, copy);
        record = std::move(copy);
        return true;
    }

private:
    template <class T>
    static void ReadRoot(std::string_view text, T& record, std::size_t roomAfter = 0) {
        JsonDocument document = JsonDocument::Parse(text, roomAfter);
        const JsonPath root;
        detail::ReadValue(document.Root(), record, root);
    }
};

}  // namespace vr::engine
