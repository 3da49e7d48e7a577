#pragma once

// The feedback mail link of the settings screens: subject and body escaped
// as URL query values with every space sent as "%20", never as "+".

#include <string>
#include <string_view>

namespace vr {

// UTF-8 bytes escaped as a query value: letters, digits and "-_.~" stay,
// a space becomes "+", everything else "%XX".
std::string EscapeQueryValue(std::string_view text);

// "mailto:<address>?subject=...&body=..." for the given version texts.
std::string FeedbackMailLink(const std::string& supportMail, const std::string& appVersion,
                             const std::string& dataVersion, const std::string& dataKey);

}  // namespace vr
