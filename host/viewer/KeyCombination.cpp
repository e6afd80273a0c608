/*
 * Turns a GLFW key code and its modifier bits into text such as "Ctrl-Shift-Z". The key is named
 * first, because naming it may use up the Shift bit; the prefixes are then written from the bits
 * that are left, in the fixed order Ctrl, Alt, Shift, Meta.
 */
#include "KeyCombination.h"

#include <GLFW/glfw3.h>

namespace TavoViewer {
namespace {

struct NamedKey {
    int key;
    const wchar_t* name;
};

// The keys that are no letter, digit or function key.
constexpr NamedKey kNamedKeys[] = {
    {GLFW_KEY_SPACE, L"Space"},
    {GLFW_KEY_TAB, L"Tab"},
    {GLFW_KEY_ENTER, L"Enter"},
    {GLFW_KEY_KP_ENTER, L"Enter"},
    {GLFW_KEY_ESCAPE, L"Escape"},
    {GLFW_KEY_BACKSPACE, L"Backspace"},
    {GLFW_KEY_DELETE, L"Delete"},
    {GLFW_KEY_INSERT, L"Insert"},
    {GLFW_KEY_HOME, L"Home"},
    {GLFW_KEY_END, L"End"},
    {GLFW_KEY_PAGE_UP, L"PageUp"},
    {GLFW_KEY_PAGE_DOWN, L"PageDown"},
    {GLFW_KEY_UP, L"Up"},
    {GLFW_KEY_DOWN, L"Down"},
    {GLFW_KEY_LEFT, L"Left"},
    {GLFW_KEY_RIGHT, L"Right"},
    {GLFW_KEY_KP_ADD, L"Plus"},
    {GLFW_KEY_MINUS, L"Minus"},
    {GLFW_KEY_KP_SUBTRACT, L"Minus"},
};

// Changes the caller's `modifiers` when Shift is part of the key's meaning. Letters, digits and
// function keys are worked out from their distance to the first of their range, which relies on
// GLFW numbering each range without gaps; the rest are looked up in the table.
std::optional<std::wstring> KeyName(int key, int& modifiers) {
    if (key >= GLFW_KEY_A && key <= GLFW_KEY_Z) {
        return std::wstring(1, static_cast<wchar_t>(L'A' + (key - GLFW_KEY_A)));
    }
    if (key >= GLFW_KEY_0 && key <= GLFW_KEY_9) {
        return std::wstring(1, static_cast<wchar_t>(L'0' + (key - GLFW_KEY_0)));
    }
    // A keypad digit gives the same text as the one in the main row, so a combination cannot tell
    // them apart.
    if (key >= GLFW_KEY_KP_0 && key <= GLFW_KEY_KP_9) {
        return std::wstring(1, static_cast<wchar_t>(L'0' + (key - GLFW_KEY_KP_0)));
    }
    if (key >= GLFW_KEY_F1 && key <= GLFW_KEY_F24) {
        return L"F" + std::to_wstring(key - GLFW_KEY_F1 + 1);
    }
    // "+" is Shift and "=" on most keyboards: the combination is the key's
    // meaning, Plus, without the Shift it took to type it.
    if (key == GLFW_KEY_EQUAL && (modifiers & GLFW_MOD_SHIFT) != 0) {
        modifiers &= ~GLFW_MOD_SHIFT;
        return std::wstring(L"Plus");
    }
    for (const NamedKey& named : kNamedKeys) {
        if (named.key == key) {
            return std::wstring(named.name);
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::wstring> KeyCombination(int key, int modifiers) {
    // `modifiers` is this function's own copy, already without the Shift that made a "+": Ctrl,
    // Shift and "=" give "Ctrl-Plus", not "Ctrl-Shift-Plus".
    std::optional<std::wstring> name = KeyName(key, modifiers);
    if (!name) {
        return std::nullopt;
    }
    std::wstring text;
    if ((modifiers & GLFW_MOD_CONTROL) != 0) {
        text += L"Ctrl-";
    }
    if ((modifiers & GLFW_MOD_ALT) != 0) {
        text += L"Alt-";
    }
    if ((modifiers & GLFW_MOD_SHIFT) != 0) {
        text += L"Shift-";
    }
    if ((modifiers & GLFW_MOD_SUPER) != 0) {
        text += L"Meta-";
    }
    return text + *name;
}

}  // namespace TavoViewer
