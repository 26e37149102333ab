// The keyboard's display names of keys, for the key-binding pages.
#pragma once

#include <string>

namespace qvplatform {

// The display name of a key given by its Windows virtual-key code (the codes the key bindings
// store); an empty text for a code without a name.
std::string getKeyName(int virtualKey);

} // namespace qvplatform
