#pragma once

#include <cstddef>
#include <string>

#include "TavoCore/Export.h"

namespace TavoCore {

// A key combination parsed from text such as "Ctrl-Z" or "Ctrl-Alt-T".
// Any text builds a Hotkey; IsValid tells whether it named a combination.
//
// Syntax: zero or more modifiers, each followed by '-', then one key, with
// no blanks. Modifiers are Ctrl (also Control), Alt, Shift and Meta, each at
// most once, in any order. A key is a letter A-Z, a digit 0-9, F1 to F24, or
// one of Space, Tab, Enter (also Return), Escape (Esc), Backspace, Delete
// (Del), Insert (Ins), Home, End, PageUp, PageDown, Up, Down, Left, Right,
// Plus, Minus. Names match ASCII letters regardless of case. The canonical
// form lists the modifiers as Ctrl-Alt-Shift-Meta, then the key's spelling
// above ("alt-control-t" becomes "Ctrl-Alt-T", "esc" becomes "Escape").
class TAVO_API Hotkey {
  public:
    enum Modifier : unsigned { Ctrl = 1, Alt = 2, Shift = 4, Meta = 8 };

    explicit Hotkey(std::wstring text);
    Hotkey(const Hotkey& other);
    Hotkey& operator=(const Hotkey& other);
    ~Hotkey();

    bool IsValid() const { return valid_; }
    const std::wstring& GetText() const { return text_; }
    unsigned GetModifiers() const { return modifiers_; }
    // The key in its canonical spelling ("Z", "F5", "PageUp"); empty when invalid.
    const std::wstring& GetKey() const { return key_; }
    // The canonical form of the combination ("Ctrl-Alt-T"); empty when invalid.
    std::wstring GetCanonical() const;
    bool SameCombination(const Hotkey& other) const {
        return valid_ && other.valid_ && modifiers_ == other.modifiers_ && key_ == other.key_;
    }

    // Number of Hotkey objects alive in the process, for leak checks.
    static std::size_t LiveCount();

  private:
    std::wstring text_;
    std::wstring key_;
    unsigned modifiers_ = 0;
    bool valid_ = false;
};

}  // namespace TavoCore
