#include "ListResource.h"

#include <cstddef>
#include <new>

#include "BlockPool.h"

namespace ZELCommandsNamespace {
namespace {

class PooledListResource final : public std::pmr::memory_resource {
  public:
    constexpr PooledListResource() = default;

  private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override {
        if (alignment > alignof(std::max_align_t)) {
            return ::operator new(bytes, std::align_val_t(alignment));
        }
        return block_pool::Take(bytes);
    }

    void do_deallocate(void* block, std::size_t bytes, std::size_t alignment) override {
        if (alignment > alignof(std::max_align_t)) {
            ::operator delete(block, std::align_val_t(alignment));
            return;
        }
        block_pool::Give(block, bytes);
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override {
        return this == &other;
    }
};

// Made before any code runs and never destroyed: lists of objects that
// outlive the program's statics still give their blocks back through it
// (the pool then frees them), and no call pays for a guard.
union NeverDestroyed {
    constexpr NeverDestroyed() : resource() {}
    ~NeverDestroyed() {}
    PooledListResource resource;
};

NeverDestroyed storage;

}  // namespace

std::pmr::memory_resource* ListResource() {
    return &storage.resource;
}

}  // namespace ZELCommandsNamespace
