#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RgbImage.h"
#include "SaveTarget.h"

namespace TavoHost {

// The PNG file of `image`, 8 bits per channel, in memory. False, with
// `error` set to libpng's reason, when libpng fails.
bool EncodePng(const RgbImage& image, std::vector<std::uint8_t>& bytes, std::string& error);

// Writes `image` as a PNG file over `target`, as WriteWholeFile writes.
// `displayName` is the name as the user gave it, for texts. False, with
// `error` set, when nothing was replaced.
bool WritePngFile(const RgbImage& image, const SaveTarget& target, const std::wstring& displayName,
                  std::wstring& error);

}  // namespace TavoHost
