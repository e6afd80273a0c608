#pragma once

#include <filesystem>
#include <string>

namespace TavoShell {

// Reads the whole file at `path` as bytes. False, with `error` set to a
// reason for a person ("is a folder", the system's text), when it cannot.
bool ReadTextFile(const std::filesystem::path& path, std::string& text, std::string& error);

}  // namespace TavoShell
