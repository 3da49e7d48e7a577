/*
 * Tells whether JSON text holds only whitespace after an optional UTF-8 byte order mark; empty
 * text counts as blank.
 */
#include "platform/engine/RecordJson.h"

#include <algorithm>

namespace vr::engine::detail {

bool IsBlankJson(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

}  // namespace vr::engine::detail
