#pragma once

// Symbols of the core library are hidden unless marked; classes whose type
// information crosses a library boundary carry this mark.
#define TAVO_API __attribute__((visibility("default")))
