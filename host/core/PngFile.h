#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RgbImage.h"

namespace TavoHost {

// The PNG file of `image`, 8 bits per channel, in memory. False, with
// `error` set to libpng's reason, when libpng fails.
bool EncodePng(const RgbImage& image, std::vector<std::uint8_t>& bytes, std::string& error);

// Writes `image` as a PNG file named `fileName`: into a new file beside it
// first, renamed over it once complete, so that a failed write leaves what
// was there. False, with `error` set, when the name names no file, is a
// folder, or the file cannot be written.
bool WritePngFile(const RgbImage& image, const std::wstring& fileName, std::wstring& error);

}  // namespace TavoHost
