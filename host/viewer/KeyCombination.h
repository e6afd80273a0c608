#pragma once

#include <optional>
#include <string>

namespace TavoViewer {

// The text of the key combination that a key press in the window makes, in
// the form App.setHotkey takes ("Ctrl-Shift-Z", "F5", "Plus"), from the
// window's key code and modifier bits. Nothing for a key that no combination
// names (a modifier alone, a key outside the combinations' table); whether
// the text is a valid combination is the core's table's to decide.
std::optional<std::wstring> KeyCombination(int key, int modifiers);

}  // namespace TavoViewer
