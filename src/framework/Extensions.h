#pragma once

#include <string>

namespace vr::Extensions {

// Reverses the text buffer in place; the middle character of an odd length
// stays where it is.
void Reverse(std::string& buffer);

}  // namespace vr::Extensions
