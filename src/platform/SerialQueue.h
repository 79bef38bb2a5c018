#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <deque>
#include <functional>
#include <type_traits>
#include <utility>

// Runs coroutine jobs one at a time, in the order they were handed in: a job
// starts only once the previous one has finished, whatever it awaited on the
// way. The jobs of one queue run on the thread that owns it.
//
//     co_return co_await queue.run([=]() -> QCoro::Task<bool> { ... });
//
// A queue must outlive every job handed to it.
class SerialQueue
{
public:
    SerialQueue() = default;
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    // `job` is called (and its task awaited) once every earlier job is done.
    template<typename Job>
    auto run(Job job) -> std::invoke_result_t<Job>
    {
        Turn turn{this};
        co_await turn;
        Release release{this};
        co_return co_await job();
    }

    // Jobs handed in and not yet finished, the running one included.
    int pending() const { return m_running ? int(m_waiting.size()) + 1 : 0; }

private:
    struct Turn {
        SerialQueue *queue;
        bool await_ready() const noexcept;
        void await_suspend(std::coroutine_handle<> waiter);
        void await_resume() const noexcept {}
    };
    struct Release {
        SerialQueue *queue;
        ~Release();
    };

    void finishOne();

    bool m_running = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};
