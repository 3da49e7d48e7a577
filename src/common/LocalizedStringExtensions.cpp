#include "common/LocalizedStringExtensions.h"

#include "platform/localisation/Localization.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>

namespace vr::LocalizedStringExtensions {

std::string ToI2LocalizationTerm(std::string_view str) {
    const bool blank = std::all_of(str.begin(), str.end(),
                                   [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    // A key that is a term already ("DGN/DGN_CellarKey") stays as it is:
    // catalogues hold both forms.
    if (blank || str.find('_') == std::string_view::npos || str.find('/') != std::string_view::npos) {
        return std::string(str);
    }
    std::string term = GetUntilOrEmpty(str, "_");
    term += '/';
    term += str;
    return term;
}

std::string GetUntilOrEmpty(std::string_view str, std::string_view stopAt) {
    const auto at = str.find(stopAt);
    if (at == std::string_view::npos || at == 0) {
        return {};
    }
    return std::string(str.substr(0, at));
}

namespace {

// The next code point of `text` at `at` and its length in bytes, or none
// (with length 1) for a byte that does not start a valid sequence.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t at, std::size_t& length) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    length = 1;
    if (lead < 0x80) {
        return lead;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    char32_t least = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (at + extra >= text.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            return std::nullopt;
        }
        cp = (cp << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point are not text.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        return std::nullopt;
    }
    length = extra + 1;
    return cp;
}

bool IsControl(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

}  // namespace

std::string SanitizeCharacterName(std::string_view typed) {
    std::string clean;
    std::size_t count = 0;
    for (std::size_t at = 0; at < typed.size() && count < kMostCharacterNameCodePoints;) {
        std::size_t length = 1;
        const std::optional<char32_t> cp = NextCodePoint(typed, at, length);
        if (cp && !IsControl(*cp)) {
            clean.append(typed.substr(at, length));
            ++count;
        }
        at += length;
    }
    return clean;
}

std::string ShownCharacterName(std::string_view stored) {
    const auto& terms = localisation::Localization::Global();
    std::string shown;
    std::size_t at = 0;
    while (at < stored.size()) {
        const std::size_t space = stored.find(' ', at);
        const std::string_view word = stored.substr(at, space == std::string_view::npos ? space : space - at);
        // Only words shaped like term keys are looked up, so a typed word
        // that happens to be a term ("Level") stays as typed.
        std::optional<std::string> text;
        if (word.find('/') != std::string_view::npos) {
            text = terms.TryGetTranslation(word);
        }
        shown += text && !text->empty() ? *text : std::string(word);
        if (space == std::string_view::npos) {
            break;
        }
        shown += ' ';
        at = space + 1;
    }
    return SanitizeCharacterName(shown);
}

}  // namespace vr::LocalizedStringExtensions
