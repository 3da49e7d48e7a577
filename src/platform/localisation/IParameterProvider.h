#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vr::localisation {

// A global source of named text parameters: asked for each "{[name]}" found
// in a text being localised, it answers with the value, or with none when
// the name is not its own.
class IParameterProvider {
public:
    virtual ~IParameterProvider() = default;
    virtual std::optional<std::string> GetParameterValue(std::string_view name) = 0;

protected:
    IParameterProvider() = default;
    IParameterProvider(const IParameterProvider&) = default;
    IParameterProvider& operator=(const IParameterProvider&) = default;
};

}  // namespace vr::localisation
