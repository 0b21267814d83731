#include "host/ordered_tasks.h"

// With a standard library built without threads (mingw's win32 thread model,
// say) every task runs on the calling thread.
#if defined(_GLIBCXX_HAS_GTHREADS)
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>
#define VANTOR_HOST_THREADS 1
#else
#define VANTOR_HOST_THREADS 0
#endif

namespace vantor::host {

unsigned defaultJobs() {
#if VANTOR_HOST_THREADS
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
#else
    return 1;
#endif
}

#if VANTOR_HOST_THREADS
// A fixed set of threads taking queued tasks in the order they came. A
// thread per task would start newer tasks as soon as older ones, and the
// calling thread, which finishes the oldest first, would wait longer.
class OrderedTasks::Workers {
public:
    explicit Workers(unsigned count) {
        for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { work(); });
    }

    // Every queued task is run before the threads end.
    ~Workers() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (std::thread& thread : threads_) thread.join();
    }

    // The future holds what the task returned or threw.
    std::future<Finish> submit(Task task) {
        std::packaged_task<Finish()> queued(std::move(task));
        std::future<Finish> result = queued.get_future();
        {
            const std::lock_guard lock(mutex_);
            queue_.push_back(std::move(queued));
        }
        wake_.notify_one();
        return result;
    }

private:
    void work() {
        for (;;) {
            std::packaged_task<Finish()> next;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;
                next = std::move(queue_.front());
                queue_.pop_front();
            }
            next();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<Finish()>> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
#else
class OrderedTasks::Workers {};
#endif

OrderedTasks::OrderedTasks(unsigned jobs, std::function<void(const std::exception&)> onFailure)
    : jobs_(VANTOR_HOST_THREADS ? jobs : 1), onFailure_(std::move(onFailure)) {
#if VANTOR_HOST_THREADS
    if (jobs_ > 1) workers_ = std::make_unique<Workers>(jobs_);
#endif
}

OrderedTasks::~OrderedTasks() {
    // Tasks refer to the caller's objects: none may outlive this.
    for (const Outcome& outcome : running_) {
        try {
            outcome();
        } catch (...) {
        }
    }
}

void OrderedTasks::add(Task task) {
    if (jobs_ <= 1) {
        finish(task);
        return;
    }
#if VANTOR_HOST_THREADS
    while (running_.size() >= 2 * jobs_) finishOldest();
    auto result = std::make_shared<std::future<Finish>>(workers_->submit(std::move(task)));
    running_.push_back([result] { return result->get(); });
#endif
}

void OrderedTasks::finishAll() {
    while (!running_.empty()) finishOldest();
}

void OrderedTasks::finishOldest() {
    const Outcome oldest = std::move(running_.front());
    running_.pop_front();
    finish(oldest);
}

void OrderedTasks::finish(const Outcome& outcome) {
    try {
        outcome()();
    } catch (const std::exception& failure) {
        onFailure_(failure);
    }
}

}  // namespace vantor::host
