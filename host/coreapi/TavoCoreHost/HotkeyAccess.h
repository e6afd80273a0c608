#pragma once

#include <cstddef>
#include <string>

#include "TavoCore/Export.h"
#include "TavoCore/Hotkey.h"

namespace TavoCore {

// What the host reads of a Hotkey.
//
// Syntax: zero or more modifiers, each followed by '-', then one key, with
// no blanks. Modifiers are Ctrl (also Control), Alt, Shift and Meta, each at
// most once, in any order. A key is a letter A-Z, a digit 0-9, F1 to F24, or
// one of Space, Tab, Enter (also Return), Escape (Esc), Backspace, Delete
// (Del), Insert (Ins), Home, End, PageUp, PageDown, Up, Down, Left, Right,
// Plus, Minus. Names match ASCII letters regardless of case. The canonical
// form lists the modifiers as Ctrl-Alt-Shift-Meta, then the key's spelling
// above ("alt-control-t" becomes "Ctrl-Alt-T", "esc" becomes "Escape").
class TAVO_API HotkeyAccess {
  public:
    enum Modifier : unsigned { Ctrl = 1, Alt = 2, Shift = 4, Meta = 8 };

    static const std::wstring& GetText(const Hotkey& hotkey) { return hotkey.text_; }
    static unsigned GetModifiers(const Hotkey& hotkey) { return hotkey.modifiers_; }
    // The key in its canonical spelling ("Z", "F5", "PageUp"); empty when invalid.
    static const std::wstring& GetKey(const Hotkey& hotkey) { return hotkey.key_; }
    // The canonical form of the combination ("Ctrl-Alt-T"); empty when invalid.
    static std::wstring GetCanonical(const Hotkey& hotkey);
    static bool SameCombination(const Hotkey& a, const Hotkey& b) {
        return a.valid_ && b.valid_ && a.modifiers_ == b.modifiers_ && a.key_ == b.key_;
    }
    // Number of Hotkey objects alive in the process, for leak checks.
    static std::size_t LiveCount();
};

inline const std::wstring& GetText(const Hotkey& hotkey) {
    return HotkeyAccess::GetText(hotkey);
}
inline const std::wstring& GetKey(const Hotkey& hotkey) {
    return HotkeyAccess::GetKey(hotkey);
}
inline std::wstring GetCanonical(const Hotkey& hotkey) {
    return HotkeyAccess::GetCanonical(hotkey);
}
inline bool SameCombination(const Hotkey& a, const Hotkey& b) {
    return HotkeyAccess::SameCombination(a, b);
}

}  // namespace TavoCore
