// The planner's windows in one process: it opens them (on a file, on new roots, on an import, empty), finds
// the window that has a file open already, offers back at start the recovery copies of planners that did
// not close cleanly, asks each window on quitting, and shares among its windows what belongs to the user's
// desktop (the recovery folder and its writer, the recent files). `kestrin --planner` starts one through
// open_planner(); the calculator makes one the first time it opens the planner. What a window does with its
// file is planner_files.h's.
#pragma once

#include "app/planner_files.h"
#include "cidr/block.h"
#include "planner/desktop_places.h"
#include "planner/recent_files.h"
#include "planner/recovery.h"
#include "planner/recovery_writer.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace kestrin {

class PlannerWindow;
class PlannerSession;

namespace plan {
    class Document;
}

// The planner as `kestrin --planner` opens it, on the files and the networks the command line read: the
// recovery copies offered first, then a window for each file and one for a new plan of the networks, or an
// empty plan. Null when nothing opened (each reason shown, and said on standard error).
[[nodiscard]] std::unique_ptr<PlannerSession> open_planner(
    std::span<const std::string> files, std::span<const cidr::AnyBlock> networks);

class PlannerSession final : public QObject {
    Q_OBJECT

public:
    explicit PlannerSession(planner::DesktopPlaces places);
    // Windows still open go without being asked; their recovery copies stay for the next start.
    ~PlannerSession() override;

    PlannerSession(const PlannerSession&) = delete;
    PlannerSession& operator=(const PlannerSession&) = delete;

    // The places the environment names ($XDG_STATE_HOME, $XDG_DATA_HOME, $HOME).
    [[nodiscard]] static planner::DesktopPlaces places_from_environment();

    // Asks about each copy that a planner no longer running left behind, the newest first, naming its file
    // and its time: 恢复 opens it in a window of its own, unsaved; 丢弃 removes it; 以后再说 leaves it.
    void offer_recovery();

    // A new window on the document, shown, its first row selected.
    PlannerWindow& open_window(plan::Document document, PlanOrigin origin);
    // The file in a window: the one that has it open already, raised; else `into` where it is untouched;
    // else a new one. A file that cannot be read opens nothing: the reason is shown, and the answer is null.
    PlannerWindow* open_file(const std::filesystem::path& path, PlannerWindow* into = nullptr);
    // Another program's plan (plan/import.h) as a new unsaved plan, as open_file places it.
    PlannerWindow* import_file(const std::filesystem::path& path, PlannerWindow* into = nullptr);
    // A new unsaved plan with these roots; a refused root is shown and opens nothing.
    PlannerWindow* open_roots(std::span<const cidr::AnyBlock> roots);

    // Closes every window, each asking where it has unsaved changes: false when one stays open.
    bool close_all();
    // The windows open now: not those closed and waiting to be deleted.
    [[nodiscard]] std::vector<PlannerWindow*> windows() const;
    // The files of a window the session opened.
    [[nodiscard]] static PlannerFiles& files_of(PlannerWindow& window);

    [[nodiscard]] const planner::DesktopPlaces& places() const { return places_; }
    [[nodiscard]] const planner::ProcessMark& process() const { return process_; }
    [[nodiscard]] planner::RecoveryWriter& recovery_writer() { return *recovery_writer_; }
    // A number for each window, for the name of an unsaved plan's copy.
    [[nodiscard]] std::uint64_t next_window_number() { return ++windows_made_; }

    // This program's last ten files that still exist, the most recent first.
    [[nodiscard]] std::vector<std::filesystem::path> recent_files() const;
    void remember_recent(const std::filesystem::path& file);

    // How the planner names itself in the desktop's recent files.
    [[nodiscard]] static planner::RecentApplication recent_application();

private:
    friend std::unique_ptr<PlannerSession> open_planner(
        std::span<const std::string> files, std::span<const cidr::AnyBlock> networks);

    [[nodiscard]] std::variant<PlannerWindow*, std::string> open_file_or_reason(
        const std::filesystem::path& path, PlannerWindow* into);
    PlannerWindow* window_with_file(const std::filesystem::path& file) const;
    void show_refusal(const QString& title, const std::string& reason);
    // Shows the plan in `into` where it is untouched, else in a new window.
    PlannerWindow* place(plan::Document document, PlanOrigin origin, PlannerWindow* into);
    void recovery_failed(const std::string& reason);

    planner::DesktopPlaces places_;
    planner::ProcessMark process_;
    std::unique_ptr<planner::RecoveryWriter> recovery_writer_;
    std::vector<QPointer<PlannerWindow>> windows_;
    std::uint64_t windows_made_ { 0 };
};

// Opens the planner as `kestrin --planner [FILE.kplan | NETWORK...]` asks, in a running QApplication: first
// it offers back what a planner that did not close cleanly left; then each operand that reads as a network
// (IPv4 or IPv6, in CIDR form) becomes a root of one new plan, and each other operand is a plan file opened
// in a window of its own; with no operands, an empty plan (unless a copy was restored). A file that cannot be
// read opens nothing and shows why, also on standard error. The session that owns the windows is returned
// with them; none when no window opened, after which the program ends with status 1. Keep it until the
// event loop ends.
// The planner as `kestrin --planner` opens it, on the files and the networks the command line read: the
// recovery copies offered first, then a window for each file and one for a new plan of the networks, or an
// empty plan. Null when nothing opened (each reason shown, and said on standard error).
[[nodiscard]] std::unique_ptr<PlannerSession> open_planner(
    std::span<const std::string> files, std::span<const cidr::AnyBlock> networks);

} // namespace kestrin
