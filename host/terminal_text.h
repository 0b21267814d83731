// Text bound for a terminal comes partly from untrusted places: member names
// from archives, file names from folders, a user's arguments. A terminal
// obeys control characters in what it prints, so an archive could retitle
// the window, clear the screen or hide a line. Every line vantor prints goes
// through printableText first.
#pragma once

#include <string>
#include <string_view>

namespace vantor::host {

// The text with every byte that could steer a terminal written as \xNN:
// C0 controls and DEL, bytes that are not well-formed UTF-8, and the UTF-8
// characters that control rather than show (C1 controls, direction
// overrides and invisible formatting characters). Printable ASCII and other
// well-formed UTF-8 are kept, so the names of folders and files in any
// language read as they are.
std::string printableText(std::string_view text);

}  // namespace vantor::host
