#include "core/async/task.h"

#include <cstdio>
#include <exception>

namespace pictavo::detail {

void reportDetachedFailure(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pictavo: a background operation failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "pictavo: a background operation failed\n");
    }
}

}  // namespace pictavo::detail
