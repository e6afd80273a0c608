/*
 * Checks an ELF file from its headers alone, in an order where each test makes the next one
 * meaningful: first the magic and the machine, then the file type, then the tables' bounds, and
 * last the segments. A table is read only after its place has been checked against the file's
 * size, and the first test that fails decides the message.
 */
#include "SharedObjectCheck.h"

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace TavoHost {
namespace {

#if defined(__x86_64__)
constexpr unsigned kNativeMachine = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kNativeMachine = EM_AARCH64;
#elif defined(__i386__)
constexpr unsigned kNativeMachine = EM_386;
#elif defined(__arm__)
constexpr unsigned kNativeMachine = EM_ARM;
#elif defined(__riscv)
constexpr unsigned kNativeMachine = EM_RISCV;
#elif defined(__powerpc64__)
constexpr unsigned kNativeMachine = EM_PPC64;
#elif defined(__s390x__)
constexpr unsigned kNativeMachine = EM_S390;
#else
#error "the ELF machine number of this processor is not known here"
#endif

// Taken from this program's own build, as are the ElfW types below, so a header that matches both
// can be read straight into those structures.
constexpr unsigned char kNativeClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;
constexpr unsigned char kNativeByteOrder =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;

// True when `count` entries of `size` bytes from `offset` end within `fileSize`.
bool WithinFile(std::uint64_t offset, std::uint64_t count, std::uint64_t size,
                std::uint64_t fileSize) {
    // Dividing avoids a product that could overflow, and testing the offset first keeps the
    // subtraction from wrapping. With 100 bytes, offset 40 and two entries of 56, 60 / 56 is 1, so
    // two do not fit.
    if (offset > fileSize || (size != 0 && count > (fileSize - offset) / size)) {
        return false;
    }
    return true;
}

// A short read sets the stream's fail state, so false also covers a file that ends too early.
template <class T>
bool ReadAt(std::ifstream& in, std::uint64_t offset, T* items, std::size_t count) {
    in.seekg(static_cast<std::streamoff>(offset));
    in.read(reinterpret_cast<char*>(items), static_cast<std::streamsize>(sizeof(T) * count));
    return static_cast<bool>(in);
}

}  // namespace

Expected<void> CheckSharedObjectFile(const std::filesystem::path& path) {
    std::error_code code;
    const std::uint64_t fileSize = std::filesystem::file_size(path, code);
    std::ifstream in(path, std::ios::binary);
    if (code || !in) {
        return Failure{"the file cannot be read."};
    }
    ElfW(Ehdr) header{};
    if (fileSize < sizeof(header) || !ReadAt(in, 0, &header, 1) ||
        header.e_ident[EI_MAG0] != ELFMAG0 || header.e_ident[EI_MAG1] != ELFMAG1 ||
        header.e_ident[EI_MAG2] != ELFMAG2 || header.e_ident[EI_MAG3] != ELFMAG3) {
        return Failure{"it is not an ELF shared library."};
    }
    // Class and byte order are compared first because the wider fields, e_machine included, mean
    // nothing in another layout.
    if (header.e_ident[EI_CLASS] != kNativeClass || header.e_ident[EI_DATA] != kNativeByteOrder ||
        header.e_machine != kNativeMachine) {
        return Failure{"it is a library for another kind of machine."};
    }
    if (header.e_ident[EI_VERSION] != EV_CURRENT || header.e_type != ET_DYN) {
        return Failure{"it is an ELF file but not a shared library."};
    }
    // The table is read as an array of Phdr, so its entry size must be exactly that. PN_XNUM marks
    // a count kept elsewhere, which is refused rather than followed.
    if (header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0 ||
        header.e_phnum == PN_XNUM) {
        return Failure{"its program headers are damaged."};
    }
    if (!WithinFile(header.e_phoff, header.e_phnum, sizeof(ElfW(Phdr)), fileSize)) {
        return Failure{"the file is cut short: its program headers lie beyond its end."};
    }
    // An offset of zero means the file has no section headers, which is accepted.
    if (header.e_shoff != 0 &&
        (header.e_shentsize != sizeof(ElfW(Shdr)) ||
         !WithinFile(header.e_shoff, header.e_shnum, sizeof(ElfW(Shdr)), fileSize))) {
        return Failure{"the file is cut short: its section headers lie beyond its end."};
    }
    // The count is a 16-bit field, so even a damaged header cannot ask for a huge allocation.
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!ReadAt(in, header.e_phoff, segments.data(), segments.size())) {
        return Failure{"the file cannot be read."};
    }
    bool loadable = false;
    for (const ElfW(Phdr) & segment : segments) {
        // p_filesz is the part stored in the file; a larger size in memory is filled with zeros
        // and needs no bytes here. Segments of every type are checked, not just those to load.
        if (!WithinFile(segment.p_offset, 1, segment.p_filesz, fileSize)) {
            return Failure{"the file is cut short: a segment lies beyond its end."};
        }
        loadable = loadable || segment.p_type == PT_LOAD;
    }
    if (!loadable) {
        return Failure{"it has no segment to load."};
    }
    return {};
}

}  // namespace TavoHost
