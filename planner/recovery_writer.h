// Writes and removes recovery copies (recovery.h) on a thread of its own, in the order asked, so that a
// large plan's copy, written out and synced to the disk, never holds up the window: given a copy of the plan,
// it also makes the text there (a plan of a million leaves takes about 20 ms to copy and over half a second
// to write as text). A write asked while an older write of the same copy still waits replaces it: only the
// newest plan matters.
#pragma once

#include "plan/plan.h"
#include "planner/recovery.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kestrin::planner {

class RecoveryWriter {
public:
    // `failed` hears, on the writer's thread, why a copy could not be written; it may be empty.
    RecoveryWriter(std::filesystem::path folder, std::function<void(const std::string& reason)> failed);
    // Does what was asked, then stops.
    ~RecoveryWriter();

    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

    void write(std::string name, RecoveryCopy copy);
    // The copy with the plan's text, made on the writer's thread.
    void write(std::string name, RecoveryCopy copy, plan::Plan plan);
    // Removes the copy where `writer` wrote it last (remove_recovery), after the writes asked before.
    void remove(std::string name, ProcessMark writer);
    // Returns once everything asked so far is done.
    void wait();

private:
    struct Job {
        std::string name;
        std::optional<RecoveryCopy> copy; // none: remove
        std::optional<plan::Plan> plan; // the copy's text, to be made
        ProcessMark writer;
    };

    void add_write(std::string name, RecoveryCopy copy, std::optional<plan::Plan> plan);

    void run();

    std::filesystem::path folder_;
    std::function<void(const std::string&)> failed_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    bool busy_ { false };
    bool stopping_ { false };
    std::thread thread_;
};

} // namespace kestrin::planner
