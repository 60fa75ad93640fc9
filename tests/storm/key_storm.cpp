// The key storm: thousands of random user inputs from a fixed seed, sent as real X events to a running
// kestrin and recorded as a kestrin-drive script. At the end the process must still run, and every
// control must show what kestrin-drive dumps for the recorded script; then the Exit button must end it.
//
// The storm sends only inputs that the window and the driver express alike:
// - keys with a character code, and no editing key but End (no Delete, Left, Right, Home, Ctrl+Z, Ctrl+C ...);
//   Up and Down only in an octet box, where they move the mask (`up`, `down`). Escape itself would end the
//   program: its control code comes from Ctrl+[ instead, which the key filter must drop;
// - after a click into a box, End puts the caret at the end of the text, where the driver's `focus` puts
//   it; not after a click that gives an octet box the focus, whose focus handler's selection must stay.
//   txt_hosts wraps its text over lines, so there it is Ctrl+End;
// - a scroll bar move is a click on an arrow or on the trough beside the thumb: one step, held in 1..32,
//   recorded as `scroll N` with the value it gives. The click gives the scroll bar the focus, which the
//   driver's `scroll` leaves where it was, so a click into a text box always follows;
// - pasted text has no line break (CR, LF, U+2029 and the text document's frame marks U+FDD0/U+FDD1, which
//   the multi-line box turns into paragraphs) and no NUL, which the accessibility bus cannot carry.
// Sync points are empty pastes into a box with nothing selected: they change nothing, and the window has
// handled every earlier input once it has asked for the clipboard.
#include "child_process.h"
#include "window_reader.h"
#include "x_clipboard.h"
#include "x_input.h"

#include "tests/support/hostile_pastes.h"
#include "text/utf8.h"
#include "tools/drive_line.h"
#include "tools/drive_script.h"
#include "window/character_codes.h"
#include "window/layout.h"
#include "window/user_action.h"

#include <nlohmann/json.hpp>

#include <X11/keysym.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace kestrin;
using storm::Modifiers;
using storm::ScreenPoint;

namespace {

struct Options {
    std::string kestrin;
    std::string drive;
    storm::ReaderCommand reader;
    std::string script_path;
    std::uint64_t seed { 1 };
    long events { 3000 };
    long check_every { 0 }; // 0: compare at the end only
};

constexpr auto paste_timeout = std::chrono::seconds(20);
constexpr auto double_click_time = std::chrono::milliseconds(700);
// Qt takes two presses this close as a double click (5 pixels by default); stay well clear.
constexpr int double_click_distance = 12;

// Characters beyond ASCII, typed through keys of their own that the storm maps onto spare keycodes, and
// pasted: letters, other digits (full-width, Arabic-Indic), CJK, an emoji beyond the 16-bit range, a
// no-break space, a zero-width space and a C1 control code.
constexpr char32_t extra_characters[] = { U'\u00E9', U'\u00FC', U'\u00DF', U'\u00BD', U'\u0416', U'\u4E2D', U'\u5230',
    U'\uFF11', U'\uFF12', U'\uFF0E', U'\u3002', U'\u0663', U'\U0001F600', U'\u00A0', U'\u200B', U'\u0085' };

constexpr std::string_view signs = "+-*/=,;:'\"!@#$%^&()[]{}<>?_|\\`~";
// Ctrl with these letters yields a control code; Ctrl+A, C, V, X, Y and Z are editing shortcuts, and Ctrl+L
// and Ctrl+P open the subnet list and the planner, windows of their own that would take the keys after them.
constexpr std::string_view control_letters = "bdefghijkmnoqrstuw";

// Bytes that are no UTF-8: a lone continuation byte, 0xFF, a sequence cut short, a surrogate, a code point
// above U+10FFFF and an overlong "/".
constexpr std::string_view broken_utf8[]
    = { "\x80", "\xFF", "\xE2\x82", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC0\xAF", "\xC3" };

std::uint32_t keysym_of(char32_t character)
{
    const auto code = static_cast<std::uint32_t>(character);
    if ((code >= 0x20 && code <= 0x7E) || (code >= 0xA0 && code <= 0xFF))
        return code;
    return 0x0100'0000 + code;
}

struct PixelRect {
    int left { 0 };
    int top { 0 };
    int width { 0 };
    int height { 0 };
};

// A control's place in the window's client area: its own offset plus those of its containers.
PixelRect rect_in_window(ControlId id)
{
    const ControlLayout& layout = layout_of(id);
    PixelRect rect { pixels(layout.left), pixels(layout.top), pixels(layout.width), pixels(layout.height) };
    for (auto container = layout.container; container; container = layout_of(*container).container) {
        rect.left += pixels(layout_of(*container).left);
        rect.top += pixels(layout_of(*container).top);
    }
    return rect;
}

class Random {
public:
    explicit Random(std::uint64_t seed)
        : engine_(seed)
    {
    }

    // Raw mt19937_64 output is fixed by the standard, unlike the distributions: a seed gives the same storm
    // with any standard library.
    std::uint64_t below(std::uint64_t bound) { return engine_() % bound; }
    bool percent(std::uint64_t chance) { return below(100) < chance; }
    template<typename T, std::size_t N> const T& pick(const T (&items)[N]) { return items[below(N)]; }
    template<typename T> const T& pick(const std::vector<T>& items) { return items[below(items.size())]; }
    char pick(std::string_view characters) { return characters[below(characters.size())]; }

private:
    std::mt19937_64 engine_;
};

struct Counts {
    long keys { 0 };
    long pastes { 0 };
    long clicks { 0 };
    long tabs { 0 };
    long scroll_moves { 0 };
    long sync_pastes { 0 };

    [[nodiscard]] long total() const { return keys + pastes + clicks + tabs + scroll_moves + sync_pastes; }
};

class Storm {
public:
    Storm(std::uint64_t seed, storm::XInput& input, storm::ClipboardOwner& clipboard, ScreenPoint origin,
        std::ostream& script)
        : random_(seed)
        , input_(input)
        , clipboard_(clipboard)
        , origin_(origin)
        , script_(script)
        , shadow_(shadow_output_)
    {
        for (const ControlLayout& layout : control_layouts) {
            if (layout.kind == ControlKind::text_box)
                text_boxes_.push_back(layout.id);
        }
    }

    // One random input.
    void send_one()
    {
        const std::uint64_t roll = random_.below(100);
        if (roll < 70) {
            send_key();
        } else if (roll < 77) {
            send_paste(pasted_text());
            ++counts_.pastes;
        } else if (roll < 89) {
            click_into(pick_box());
        } else if (roll < 96) {
            const bool backward = roll >= 93;
            input_.type(XK_Tab, backward ? Modifiers::shift : Modifiers::none);
            record(backward ? UserAction { action::Backtab {} } : UserAction { action::Tab {} });
            ++counts_.tabs;
        } else {
            move_scroll_bar();
        }
    }

    // Returns once the window has handled every input sent so far, having changed nothing it shows.
    void sync()
    {
        const auto focus = shadow_.model().focus();
        if (focus && shadow_.model().selection(*focus).length > 0)
            click_into(*focus);
        send_paste({});
        ++counts_.sync_pastes;
    }

    [[nodiscard]] std::string shadow_dump() { return shadow_.dump(); }
    [[nodiscard]] const Counts& counts() const { return counts_; }

private:
    // Every recorded line also goes to a driver in this process, whose state picks the next inputs.
    void record(const UserAction& action)
    {
        const auto line = drive_line(action);
        if (!line)
            throw std::logic_error("the storm sent an input that no driver line can say");
        script_ << *line << '\n';
        std::string error;
        if (shadow_.apply(*line, error) != LineResult::applied)
            throw std::logic_error("the storm recorded a line that the driver does not take: " + *line);
    }

    void type_character(char32_t character)
    {
        input_.type(keysym_of(character));
        record(action::Key { static_cast<std::int32_t>(character) });
    }

    void send_key()
    {
        ++counts_.keys;
        const std::uint64_t roll = random_.below(100);
        if (roll < 30) {
            type_character(static_cast<char32_t>('0' + random_.below(10)));
        } else if (roll < 42) {
            type_character(U'.');
        } else if (roll < 50) {
            type_character(static_cast<char32_t>((random_.percent(50) ? 'a' : 'A') + random_.below(26)));
        } else if (roll < 53) {
            type_character(U' ');
        } else if (roll < 60) {
            type_character(static_cast<char32_t>(random_.pick(signs)));
        } else if (roll < 66) {
            type_character(random_.pick(extra_characters));
        } else if (roll < 80) {
            input_.type(XK_BackSpace);
            record(action::Key { backspace_code });
        } else if (roll < 84) {
            input_.type(random_.percent(50) ? XK_Return : XK_KP_Enter);
            record(action::Key { '\r' });
        } else if (roll < 86) {
            const auto focus = shadow_.model().focus();
            if (focus && sub_address_index(*focus)) {
                const bool up = random_.percent(50);
                input_.type(up ? XK_Up : XK_Down);
                record(up ? UserAction { action::Up {} } : UserAction { action::Down {} });
            } else {
                input_.type(XK_bracketleft, Modifiers::control);
                record(action::Key { 0x1B });
            }
        } else {
            const char letter = random_.pick(control_letters);
            input_.type(static_cast<std::uint32_t>(letter), Modifiers::control);
            record(action::Key { letter - 'a' + 1 });
        }
    }

    std::string number_like_text()
    {
        std::string text(random_.below(3) == 0 ? random_.below(3) : 0, ' ');
        if (random_.percent(30))
            text += random_.percent(70) ? '-' : '+';
        for (std::uint64_t i = 1 + random_.below(5); i > 0; --i)
            text += static_cast<char>('0' + random_.below(10));
        if (random_.percent(20)) {
            text += '.';
            text += static_cast<char>('0' + random_.below(10));
        }
        if (random_.percent(15))
            text += (random_.percent(50) ? "e" : "e-") + std::to_string(random_.below(500));
        if (random_.percent(25))
            text += random_.percent(50) ? "abc" : " ";
        return text;
    }

    std::string mixed_text()
    {
        std::string text;
        for (std::uint64_t i = 1 + random_.below(12); i > 0; --i) {
            switch (random_.below(6)) {
            case 0:
            case 1:
                text += static_cast<char>('0' + random_.below(10));
                break;
            case 2:
                text += random_.pick(std::string_view(". .\t\x01\x1B+-"));
                break;
            case 3:
                text += static_cast<char>('a' + random_.below(26));
                break;
            case 4:
                text += random_.pick(signs);
                break;
            default:
                text += utf8::encode(random_.pick(extra_characters));
                break;
            }
        }
        return text;
    }

    std::string pasted_text()
    {
        switch (random_.below(10)) {
        case 0:
            return {};
        case 1:
        case 2:
        case 3:
            return number_like_text();
        case 4:
        case 5:
        case 6:
            return mixed_text();
        case 7:
            return std::string(50 + random_.below(400), static_cast<char>('0' + random_.below(10)));
        case 8:
            return std::string(random_.pick(hostile_pastes_));
        default:
            return number_like_text() + std::string(random_.pick(broken_utf8)) + mixed_text();
        }
    }

    void send_paste(const std::string& text)
    {
        clipboard_.offer(text);
        input_.type(XK_v, Modifiers::control);
        if (!clipboard_.serve_until_taken(paste_timeout))
            throw std::runtime_error("kestrin did not ask for the clipboard after Ctrl+V");
        record(action::Paste { text });
    }

    ControlId pick_box()
    {
        const std::uint64_t roll = random_.below(100);
        if (roll < 50)
            return sub_address(static_cast<int>(random_.below(4)));
        if (roll < 65)
            return ControlId::txt_hosts;
        return text_boxes_[random_.below(text_boxes_.size())];
    }

    [[nodiscard]] ScreenPoint on_screen(const PixelRect& rect, int x, int y) const
    {
        return { origin_.x + rect.left + x, origin_.y + rect.top + y };
    }

    // A point well inside the box and away from the last press, so that no two clicks make a double click.
    ScreenPoint point_in(ControlId box)
    {
        const PixelRect rect = rect_in_window(box);
        ScreenPoint point;
        for (int attempt = 0; attempt < 8; ++attempt) {
            point = on_screen(rect, rect.width / 4 + static_cast<int>(random_.below(rect.width / 2 + 1)),
                rect.height / 3 + static_cast<int>(random_.below(rect.height / 3 + 1)));
            if (!near_last_press(point))
                break;
        }
        return point;
    }

    [[nodiscard]] bool near_last_press(ScreenPoint point) const
    {
        return std::abs(point.x - last_press_.x) <= double_click_distance
            && std::abs(point.y - last_press_.y) <= double_click_distance;
    }

    void press_at(ScreenPoint point)
    {
        if (near_last_press(point))
            std::this_thread::sleep_until(last_press_time_ + double_click_time);
        input_.click(point);
        last_press_ = point;
        last_press_time_ = std::chrono::steady_clock::now();
    }

    void click_into(ControlId box)
    {
        ++counts_.clicks;
        const auto focus_before = shadow_.model().focus();
        press_at(point_in(box));
        record(action::Focus { box });
        const bool focus_handler_selected = sub_address_index(box).has_value() && focus_before != box;
        if (!focus_handler_selected)
            input_.type(XK_End, box == ControlId::txt_hosts ? Modifiers::control : Modifiers::none);
    }

    void move_scroll_bar()
    {
        ++counts_.scroll_moves;
        const int value = shadow_.model().scroll_value();
        const PixelRect bar = rect_in_window(ControlId::scr_mask_bits);
        const int middle = bar.height / 2;
        // The thumb stands in the right half of the trough from 17 on and in the left half up to 16,
        // whatever the style's sizes: a click at 30% or 70% of the bar hits the trough beside it. With a page
        // step of 1, an arrow and the trough move the value alike.
        std::vector<std::pair<ScreenPoint, int>> moves { { on_screen(bar, 3, middle), value - 1 },
            { on_screen(bar, bar.width - 4, middle), value + 1 } };
        if (value >= 17)
            moves.emplace_back(on_screen(bar, bar.width * 3 / 10, middle), value - 1);
        else
            moves.emplace_back(on_screen(bar, bar.width * 7 / 10, middle), value + 1);
        const auto& [point, target] = moves[random_.below(moves.size())];
        press_at(point);
        record(action::Scroll { std::clamp<int>(target, mask_bits_minimum, mask_bits_maximum) });
        click_into(pick_box());
    }

    Random random_;
    const std::vector<std::string_view> hostile_pastes_ = testing::short_hostile_paste_texts();
    storm::XInput& input_;
    storm::ClipboardOwner& clipboard_;
    ScreenPoint origin_;
    std::ostream& script_;
    std::ostringstream shadow_output_;
    DriveScript shadow_;
    std::vector<ControlId> text_boxes_;
    Counts counts_;
    ScreenPoint last_press_ { -100, -100 };
    std::chrono::steady_clock::time_point last_press_time_ {};
};

std::string quoted(const std::string& text)
{
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The first control whose shown text differs from the dump's.
std::optional<std::string> first_difference(const storm::ShownTexts& shown, const std::string& dump)
{
    const nlohmann::json expected = nlohmann::json::parse(dump, nullptr, false);
    if (!expected.is_object())
        return "the driver printed no dump";
    for (const ControlLayout& layout : control_layouts) {
        const auto found = shown.find(layout.id);
        if (found == shown.end())
            continue;
        const std::string name(display_name(layout.id));
        if (!expected.contains(name))
            return name + ": not in the driver's dump";
        const nlohmann::json& cell = expected[name];
        const std::string wanted = cell.is_number() ? std::to_string(cell.get<long>()) : cell.get<std::string>();
        if (found->second != wanted)
            return name + ": window " + quoted(found->second) + ", driver " + quoted(wanted);
    }
    return std::nullopt;
}

bool parse_options(int argc, char** argv, Options& options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const std::string value = argv[i + 1];
        const auto number = [&value](auto& target) {
            const auto result = std::from_chars(value.data(), value.data() + value.size(), target);
            return result.ec == std::errc() && result.ptr == value.data() + value.size();
        };
        if (name == "--kestrin")
            options.kestrin = value;
        else if (name == "--drive")
            options.drive = value;
        else if (name == "--python")
            options.reader.python = value;
        else if (name == "--reader")
            options.reader.script = value;
        else if (name == "--script")
            options.script_path = value;
        else if (!((name == "--seed" && number(options.seed)) || (name == "--events" && number(options.events))
                     || (name == "--check-every" && number(options.check_every))))
            return false;
    }
    return argc % 2 == 1 && !options.kestrin.empty() && !options.drive.empty() && !options.reader.python.empty()
        && !options.reader.script.empty() && !options.script_path.empty();
}

class StormRun {
public:
    explicit StormRun(const Options& options)
        : options_(options)
    {
    }

    ~StormRun()
    {
        int status = 0;
        if (kestrin_ && storm::is_running(*kestrin_, status)) {
            kill(*kestrin_, SIGKILL);
            waitpid(*kestrin_, &status, 0);
        }
    }

    StormRun(const StormRun&) = delete;
    StormRun& operator=(const StormRun&) = delete;

    void run()
    {
        std::string error;
        if (!input_.is_connected())
            throw std::runtime_error("no X server: run it under xvfb-run");
        std::vector<std::uint32_t> extra_keysyms;
        for (const char32_t character : extra_characters)
            extra_keysyms.push_back(keysym_of(character));
        if (!input_.prepare_keyboard(extra_keysyms, error) || !storm::wake_accessibility_bus(options_.reader, error))
            throw std::runtime_error(error);

        kestrin_ = storm::start_program(
            { options_.kestrin }, { "QT_QPA_PLATFORM=xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1" });
        if (!kestrin_)
            throw std::runtime_error("kestrin did not start: " + options_.kestrin);
        const storm::TopLevelWindow window = wait_for_window();
        const ScreenPoint origin = window.origin;
        // Without a window manager nothing activates the window, and Qt moves no focus by Tab in a window
        // that is not active, while the keys still arrive.
        input_.give_focus(window);

        std::ofstream script(options_.script_path, std::ios::binary | std::ios::trunc);
        script << "# key storm, seed " << options_.seed << ": the inputs sent to kestrin as X events\n";
        storm::ClipboardOwner clipboard(input_.display());
        Storm storm(options_.seed, input_, clipboard, origin, script);
        storm.sync();
        compare(storm.shadow_dump(), "at start-up");

        const auto started = std::chrono::steady_clock::now();
        for (long event = 1; event <= options_.events; ++event) {
            storm.send_one();
            if (options_.check_every > 0 && event % options_.check_every == 0 && event < options_.events) {
                storm.sync();
                script.flush();
                compare(storm.shadow_dump(), "after event " + std::to_string(event));
            }
        }
        storm.sync();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        script << *drive_line(action::Dump {}) << '\n';
        script.close();

        const storm::CapturedRun drive
            = storm::run_to_end({ options_.drive }, options_.script_path, std::chrono::seconds(60));
        if (drive.exit_status != 0)
            throw std::runtime_error("kestrin-drive did not take the recorded script");
        compare(drive.output, "at the end");

        const Counts& counts = storm.counts();
        std::cout << "key storm: seed " << options_.seed << ", " << counts.total() << " inputs in " << seconds
                  << " s: " << counts.keys << " keys, " << counts.pastes << " pastes, " << counts.clicks
                  << " clicks into boxes, " << counts.tabs << " Tab or Shift+Tab, " << counts.scroll_moves
                  << " scroll bar clicks, " << counts.sync_pastes << " empty pastes to sync\n"
                  << "key storm: kestrin still runs, and every control shows what kestrin-drive dumps\n";
        end_with_exit_button(origin);
    }

    int fail(const std::string& message) const
    {
        std::cerr << "key storm: FAILED: " << message << "\n  seed " << options_.seed << ", recorded script "
                  << options_.script_path << '\n';
        return 1;
    }

private:
    storm::TopLevelWindow wait_for_window()
    {
        for (int tries = 0; tries < 200; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (const auto window = input_.find_window(
                    *kestrin_, pixels(window_layout.client_width), pixels(window_layout.client_height)))
                return *window;
        }
        throw std::runtime_error("kestrin showed no window in 10 s");
    }

    void compare(const std::string& expected_dump, const std::string& when)
    {
        std::string error;
        int status = 0;
        if (!storm::is_running(*kestrin_, status)) {
            kestrin_.reset();
            throw std::runtime_error("kestrin ended " + when + ": " + storm::describe_end(status));
        }
        auto shown = storm::read_window(options_.reader, *kestrin_, error);
        if (!shown)
            throw std::runtime_error(error + " " + when);
        if (!first_difference(*shown, expected_dump))
            return;
        // A window that lags behind gets one more look before the difference counts.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        shown = storm::read_window(options_.reader, *kestrin_, error);
        if (!shown)
            throw std::runtime_error(error + " " + when);
        if (const auto difference = first_difference(*shown, expected_dump))
            throw std::runtime_error(
                "the window differs from kestrin-drive " + when + ": first differing cell " + *difference);
    }

    // The program must end at once, with status 0.
    void end_with_exit_button(ScreenPoint origin)
    {
        const PixelRect button = rect_in_window(ControlId::Command2);
        input_.click({ origin.x + button.left + button.width / 2, origin.y + button.top + button.height / 2 });
        std::ofstream(options_.script_path, std::ios::binary | std::ios::app) << *drive_line(action::Exit {}) << '\n';
        const auto ended = storm::wait_for_end(*kestrin_, std::chrono::seconds(20));
        if (!ended)
            throw std::runtime_error("kestrin did not end on its Exit button");
        kestrin_.reset();
        if (!WIFEXITED(*ended) || WEXITSTATUS(*ended) != 0)
            throw std::runtime_error("kestrin ended on its Exit button with " + storm::describe_end(*ended));
        std::cout << "key storm: kestrin ended on its Exit button with status 0; recorded script "
                  << options_.script_path << '\n';
    }

    const Options& options_;
    storm::XInput input_;
    std::optional<pid_t> kestrin_;
};

}

int main(int argc, char** argv)
{
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::cerr << "usage: key_storm --kestrin PATH --drive PATH --python PATH --reader PATH --script PATH "
                     "[--seed N] [--events N] [--check-every N]\n";
        return 2;
    }
    StormRun storm_run(options);
    try {
        storm_run.run();
    } catch (const std::exception& failure) {
        return storm_run.fail(failure.what());
    }
    return 0;
}
