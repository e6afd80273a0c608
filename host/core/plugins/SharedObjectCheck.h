#pragma once

#include <filesystem>
#include <string>

#include "Expected.h"

namespace TavoHost {

// Reads the headers of the file at `path` without loading it: true when it
// is an ELF shared object for the machine this program runs on whose program
// headers, segments and section headers all lie within the file. The loader
// maps segments as they are declared, so a cut or forged file would fault on
// first touch instead of failing. Otherwise it fails with what is wrong, as
// a clause that follows "Cannot load NAME: ".
Expected<void> CheckSharedObjectFile(const std::filesystem::path& path);

}  // namespace TavoHost
