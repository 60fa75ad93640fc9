/*
 * Runs recovery writes and removals on one background thread, in the order asked, so the caller
 * never waits on the disk. write and remove queue jobs under mutex_; run takes them from the front
 * one at a time and works with the lock released, while busy_ tells wait that a job taken off the
 * queue is still in hand. A write waiting for the same name takes the new copy in place, and a
 * removal drops the writes waiting for its name. The destructor lets every queued job finish
 * before the thread ends.
 */
#include "planner/recovery_writer.h"

#include "plan/plan_file.h"

#include <algorithm>

namespace kestrin::planner {

// failed_ is called on the writer thread, not the caller's, and may be empty.
RecoveryWriter::RecoveryWriter(std::filesystem::path folder, std::function<void(const std::string& reason)> failed)
    : folder_(std::move(folder))
    , failed_(std::move(failed))
    , thread_([this] { run(); })
{
}

RecoveryWriter::~RecoveryWriter()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void RecoveryWriter::write(std::string name, RecoveryCopy copy)
{
    add_write(std::move(name), std::move(copy), std::nullopt);
}

void RecoveryWriter::write(std::string name, RecoveryCopy copy, plan::Plan plan)
{
    // The plan's text is made later, on the writer thread, and replaces the copy's plan_text then.
    add_write(std::move(name), std::move(copy), std::move(plan));
}

void RecoveryWriter::add_write(std::string name, RecoveryCopy copy, std::optional<plan::Plan> plan)
{
    {
        const std::lock_guard lock(mutex_);
        // The newest waiting job for this copy: a write is replaced; after a removal the write comes anew.
        const auto waiting
            = std::find_if(jobs_.rbegin(), jobs_.rend(), [&name](const Job& job) { return job.name == name; });
        // Only a waiting write takes the new copy; when the newest job for the name is a removal,
        // the write is queued after it so the removal runs first.
        if (waiting != jobs_.rend() && waiting->copy) {
            waiting->copy = std::move(copy);
            waiting->plan = std::move(plan);
        } else {
            jobs_.push_back({ std::move(name), std::move(copy), std::move(plan), {} });
        }
    }
    changed_.notify_all();
}

void RecoveryWriter::remove(std::string name, ProcessMark writer)
{
    {
        const std::lock_guard lock(mutex_);
        // Writes still waiting for the name are dropped as the removal would undo them; earlier
        // removals stay queued.
        std::erase_if(jobs_, [&name](const Job& job) { return job.name == name && job.copy; });
        jobs_.push_back({ std::move(name), std::nullopt, std::nullopt, std::move(writer) });
    }
    changed_.notify_all();
}

void RecoveryWriter::wait()
{
    std::unique_lock lock(mutex_);
    // Returns once the queue is empty and no job is in hand; jobs queued meanwhile from other
    // threads extend the wait.
    changed_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void RecoveryWriter::run()
{
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // An empty queue here means stopping_ woke the thread, so every job queued before the
        // destructor has run.
        if (jobs_.empty())
            return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // Released so callers can queue jobs while the disk work runs.
        lock.unlock();
        if (job.copy) {
            if (job.plan)
                job.copy->plan_text = plan::plan_text(*job.plan);
            if (auto failure = write_recovery(folder_, job.name, *job.copy); failure && failed_)
                failed_(*failure);
        } else {
            remove_recovery(folder_, job.name, job.writer);
        }
        lock.lock();
        busy_ = false;
        changed_.notify_all();
    }
}

} // namespace kestrin::planner
