#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace pictavo {

// `co_await inBackground([&] { return slowCall(); })` runs the call on a pool thread and resumes
// the awaiting coroutine on the application's event loop with its result, or rethrows its
// exception there. The event loop runs on meanwhile: this is how a slow blocking call (finishing
// a file, opening a device) is made without freezing the window.
//
// The call may capture the awaiting frame's locals by reference: the frame waits for it. Should
// the frame be destroyed first (the program ending), nothing is resumed. Keep the awaitable in a
// named local (`auto work = inBackground(...); co_await work;`): GCC 12 destroys the temporaries
// of a co_await expression twice, and a lambda holding a shared_ptr would be freed early.
template <typename T>
class BackgroundWork {
public:
    explicit BackgroundWork(std::function<T()> work) : state_(std::make_shared<State>()) {
        state_->work = std::move(work);
    }
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;
    ~BackgroundWork() { state_->abandoned = true; }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        QThreadPool::globalInstance()->start([state = state_, awaiting] {
            try {
                if constexpr (std::is_void_v<T>) {
                    state->work();
                } else {
                    state->result.emplace(state->work());
                }
            } catch (...) {
                state->error = std::current_exception();
            }
            // What the call captured goes now, before the awaiting side resumes: it may expect
            // to be the last owner of something the call shared.
            state->work = nullptr;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state, awaiting] {
                    if (!state->abandoned) {
                        awaiting.resume();
                    }
                },
                Qt::QueuedConnection);
        });
    }
    T await_resume() {
        if (state_->error) {
            std::rethrow_exception(state_->error);
        }
        if constexpr (!std::is_void_v<T>) {
            return std::move(*state_->result);
        }
    }

private:
    struct Empty {};
    struct State {
        std::function<T()> work;
        std::conditional_t<std::is_void_v<T>, Empty, std::optional<T>> result;
        std::exception_ptr error;
        std::atomic<bool> abandoned{false};
    };
    std::shared_ptr<State> state_;
};

template <typename Work>
auto inBackground(Work work) {
    using T = std::invoke_result_t<Work&>;
    return BackgroundWork<T>(std::function<T()>(std::move(work)));
}

}  // namespace pictavo
