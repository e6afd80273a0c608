#pragma once

namespace TavoHost {

// The two forms of the formats that have both.
enum class FileEncoding { Binary, Text };

}  // namespace TavoHost
