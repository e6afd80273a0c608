#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Expected.h"
#include "RgbImage.h"
#include "SaveTarget.h"

namespace TavoHost {

// The PNG file of `image`, 8 bits per channel, in memory. Fails with
// libpng's reason when libpng fails.
Expected<std::vector<std::uint8_t>> EncodePng(const RgbImage& image);

// Writes `image` as a PNG file over `target`, as WriteWholeFile writes.
// `displayName` is the name as the user gave it (UTF-8), for texts. Fails,
// with the reason, when nothing was replaced.
Expected<void> WritePngFile(const RgbImage& image, const SaveTarget& target,
                            const std::string& displayName);

}  // namespace TavoHost
