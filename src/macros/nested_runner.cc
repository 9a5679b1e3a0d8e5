/*
 * Keeps one lazily created worker thread per nesting depth. RunNested hands a function pointer and
 * context to that worker under the mutex and blocks until the worker marks the job done. Each
 * worker starts the interpreter for its thread once, runs jobs outside the lock, and on stop
 * releases its error-capture scratch file.
 */
#include "macros/nested_runner.hh"

#include <array>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "macros/rexx_error_capture.hh"
#include "macros/rexx_signals.hh"

namespace qved {
namespace {

class Worker {
 public:
  Worker() : thread_([this] { Loop(); }) {}
  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }

  void Run(void (*job)(void*), void* context) {
    std::unique_lock<std::mutex> lock(mutex_);
    job_ = job;
    context_ = context;
    done_ = false;
    wake_.notify_all();
    // Run waits on done_ rather than on job_, because the worker clears job_ before running the
    // job, so job_ alone cannot tell a finished job from a taken one.
    finished_.wait(lock, [this] { return done_; });
  }

 private:
  void Loop() {
    ReginaThreadStart();
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || job_ != nullptr; });
      if (job_ != nullptr) {
        void (*job)(void*) = job_;
        job_ = nullptr;
        lock.unlock();
        job(context_);
        lock.lock();
        done_ = true;
        finished_.notify_all();
      } else if (stop_) {
        // This is reached only when no job is waiting, so a stop never drops a job that was handed
        // over.
        ErrorCaptureReleaseThread();
        return;
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  void (*job_)(void*) = nullptr;
  void* context_ = nullptr;
  bool done_ = false;
  bool stop_ = false;
  std::thread thread_;  // last: starts after the members above exist
};

std::array<std::unique_ptr<Worker>, kMaxNestedRuns> g_workers;

}  // namespace

bool RunNested(size_t depth, void (*job)(void* context), void* context) {
  if (depth < 1 || depth > kMaxNestedRuns) return false;
  // Depth 1 uses slot 0, and the last slot belongs to kMaxNestedRuns.
  std::unique_ptr<Worker>& worker = g_workers[depth - 1];
  if (!worker) {
    try {
      worker = std::make_unique<Worker>();
    } catch (const std::system_error&) {
      return false;
    }
  }
  worker->Run(job, context);
  return true;
}

void StopNestedRunners() {
  for (auto& worker : g_workers) worker.reset();
}

}  // namespace qved
