#pragma once

// Symbols of the host libraries are hidden unless marked. Classes whose type
// information crosses a library boundary (thrown, caught or dynamic_cast in
// another library) must carry this mark so that every library sees one type.
#define ZEL_API __attribute__((visibility("default")))
