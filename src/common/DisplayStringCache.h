#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace vr {

// A stored number's display texts by maximum length, kept while the number
// stays the same (compared with the number type's own equality, so for
// BigDecimal a change of representation alone also starts afresh). The first
// request for a length decides its text until the number changes.
template <class T>
class DisplayStringCache {
public:
    using Pair = std::pair<T, std::map<std::int32_t, std::string>>;

    const Pair& For(const T& value) {
        if (!pair_ || !(pair_->first == value))
            pair_.emplace(value, std::map<std::int32_t, std::string>{});
        return *pair_;
    }

    template <class Format>
    std::string Get(const T& value, std::int32_t maxCharacters, Format&& format) {
        For(value);
        auto& texts = pair_->second;
        auto it = texts.find(maxCharacters);
        if (it == texts.end())
            it = texts.emplace(maxCharacters, format(value)).first;
        return it->second;
    }

private:
    std::optional<Pair> pair_;
};

}  // namespace vr
