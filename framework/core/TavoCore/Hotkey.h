#pragma once

#include <string>

#include "TavoCore/Export.h"

namespace TavoCore {

class HotkeyAccess;

// A key combination parsed from text such as "Ctrl-Z" or "Ctrl-Alt-T".
// Any text builds a Hotkey; IsValid tells whether it named a combination.
// A hotkey is handed over by pointer, never copied.
class TAVO_API Hotkey {
  public:
    explicit Hotkey(std::wstring text);
    Hotkey(const Hotkey&) = delete;
    Hotkey& operator=(const Hotkey&) = delete;
    ~Hotkey();

    bool IsValid() const { return valid_; }

  private:
    friend class HotkeyAccess;

    std::wstring text_;
    std::wstring key_;
    unsigned modifiers_ = 0;
    bool valid_ = false;
};

}  // namespace TavoCore
