#pragma once

#include <cstdlib>
#include <memory>

namespace pictavo {

// Owns memory that a C library handed out with malloc and leaves to the caller to free, such as
// every xcb reply and error.
struct MallocFree {
    void operator()(void* pointer) const { std::free(pointer); }
};

template <typename T>
using MallocPtr = std::unique_ptr<T, MallocFree>;

}  // namespace pictavo
