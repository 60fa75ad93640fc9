// Judges the window after each user action by properties that hold whatever was typed, pasted or clicked:
// valid UTF-8 everywhere, eight characters in every octet box the logic wrote, the cap at 255, a second
// recalculation that changes nothing, subnet, broadcast and host range equal to plain 32-bit integer
// arithmetic whenever the address is an ordinary one, and no change at all once the program has ended (by Exit
// or Esc). Does not drive the window; the harness applies the actions that window_events.h decodes.
//
// The user may type into any text box, the output boxes included, and nothing recalculates after such an
// edit. The watch therefore remembers who wrote each cell last, and checks a property of the logic's
// output only while the logic's output is what the window shows.
#pragma once

#include "window/window_model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kestrin::fuzz {

class WindowWatch final : public WindowObserver {
public:
    // Writes to `edited_box` until end_action() are the user's own text; any other write is the logic's.
    void begin_action(const WindowModel& model, std::optional<ControlId> edited_box);
    void end_action(const WindowModel& model);

    // The first property the window breaks, or nothing. May run the recalculation once more.
    [[nodiscard]] std::optional<std::string> first_violation(WindowModel& model);

    void cell_written(ControlId id) override;
    void selection_set(ControlId id) override;

private:
    enum class Writer : std::uint8_t {
        none,
        logic,
        user,
    };

    // The outputs show what the inputs give: nobody has typed into an output box or a host octet box
    // since the last recalculation.
    [[nodiscard]] bool outputs_current() const;
    [[nodiscard]] std::optional<std::string> check_second_recalculation(WindowModel& model);

    std::optional<ControlId> edited_box_;
    bool ended_before_action_ { false };
    std::optional<ControlId> touched_after_exit_;
    std::uint64_t recalculations_before_action_ { 0 };
    bool host_bits_edited_in_action_ { false };
    bool recalculated_in_action_ { false };
    std::array<Writer, control_count> last_writer_ {};
    bool host_bits_edited_since_recalculation_ { false };
    // Cells written or reselected since the last check; a pasted megabyte is read once, not after every
    // later event.
    std::array<bool, control_count> touched_ = [] {
        std::array<bool, control_count> all {};
        all.fill(true);
        return all;
    }();
    bool rechecking_ { false };
    std::optional<ControlId> input_written_in_recheck_;
};

} // namespace kestrin::fuzz
