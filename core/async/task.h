#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

namespace pictavo {

namespace detail {
// Tells the user on stderr that work nobody waits for failed. The program goes on.
void reportDetachedFailure(std::exception_ptr error) noexcept;
}  // namespace detail

// An operation that runs on the UI thread's event loop. It starts at once, runs until its first
// real wait and hands its value or its exception to whoever awaits it.
//
// Dropping a Task that has not finished detaches it: it runs on, and a failure is reported on
// stderr instead of being lost or ending the program. That is how an operation is started
// "without waiting".
template <typename T = void>
class [[nodiscard]] Task {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle self) noexcept {
            promise_type& promise = self.promise();
            if (promise.continuation) {
                return promise.continuation;
            }
            if (promise.detached) {
                if (promise.error) {
                    detail::reportDetachedFailure(promise.error);
                }
                self.destroy();
            }
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };

    struct PromiseBase {
        std::exception_ptr error;
        std::coroutine_handle<> continuation;
        bool detached = false;
        bool resultTaken = false;

        std::suspend_never initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    struct ValuePromise : PromiseBase {
        std::optional<T> value;
        template <typename U>
        void return_value(U&& result) {
            value.emplace(std::forward<U>(result));
        }
    };
    struct VoidPromise : PromiseBase {
        void return_void() const noexcept {}
    };

    struct promise_type : std::conditional_t<std::is_void_v<T>, VoidPromise, ValuePromise> {
        Task get_return_object() { return Task(Handle::from_promise(*this)); }
    };

    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            release();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { release(); }

    bool isDone() const { return !handle_ || handle_.done(); }

    // Lets the operation run on by itself; its failure goes to stderr.
    void detach() && { release(); }

    bool await_ready() const noexcept { return handle_.done(); }
    void await_suspend(std::coroutine_handle<> awaiting) noexcept {
        handle_.promise().continuation = awaiting;
    }
    T await_resume() { return takeResult(); }

    // The result of a finished task; rethrows its failure.
    T takeResult() {
        promise_type& promise = handle_.promise();
        promise.resultTaken = true;
        if (promise.error) {
            std::rethrow_exception(promise.error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*promise.value);
        }
    }

private:
    explicit Task(Handle handle) : handle_(handle) {}

    void release() {
        if (!handle_) {
            return;
        }
        if (handle_.done()) {
            if (handle_.promise().error && !handle_.promise().resultTaken) {
                // Finished with a failure that nobody will now read.
                detail::reportDetachedFailure(handle_.promise().error);
            }
            handle_.destroy();
        } else {
            handle_.promise().detached = true;
        }
        handle_ = {};
    }

    Handle handle_;
};

}  // namespace pictavo
