#include "core/async/task.h"

#include <exception>

#include "core/async/cancelled.h"
#include "core/util/log.h"

namespace pictavo::detail {

void reportDetachedFailure(std::exception_ptr error) noexcept {
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        // The user's own choice: worth a line for a maintainer, not a warning.
        qCDebug(logAsync, "a background operation was cancelled");
    } catch (const std::exception& e) {
        qCWarning(logAsync, "a background operation failed: %s", e.what());
    } catch (...) {
        qCWarning(logAsync, "a background operation failed");
    }
}

}  // namespace pictavo::detail
