#include "fuzz/plan_steps.h"

#include "cidr/block_text.h"

#include <algorithm>
#include <array>
#include <bit>

namespace kestrin::fuzz {

using namespace std::literals;

namespace {

    template<typename... Ts> struct Overloaded : Ts... {
        using Ts::operator()...;
    };
    template<typename... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

    // Letters of the steps, in the order that a byte outside them picks by its value.
    constexpr std::string_view step_letters = "dtnjafNocxrRvTuUyYsz";

    // Addresses that blocks are cut from: private and documentation ranges, neighbours of each other, both
    // ends of the space, and addresses whose blocks straddle a nibble or an octet.
    constexpr std::array<std::uint32_t, 8> ipv4_bases { 0x0A000000, 0x0A000100, 0x0A000080, 0xC0A80000, 0xAC100000,
        0x64400000, 0x00000000, 0xFFFFFFFF };
    constexpr cidr::uint128 documentation = cidr::uint128 { 0x20010DB8 } << 96;
    constexpr std::array<cidr::uint128, 8> ipv6_bases { documentation, documentation | (cidr::uint128 { 1 } << 64),
        documentation | 0x8000, documentation | (cidr::uint128 { 1 } << 80), cidr::uint128 { 0xFE80 } << 112,
        (cidr::uint128 { 0xFFFF } << 32) | 0x0A000000, 0, ~cidr::uint128 { 0 } };

    // Pieces of names, notes and titles: Chinese, line breaks, what JSON escapes, the largest code points,
    // and invalid UTF-8 (overlong, a surrogate, past U+10FFFF, cut short, a lone continuation byte).
    constexpr std::array text_pieces { ""sv, "办公"sv, "总部"sv, "一楼\n二楼"sv, "数据中心"sv, "a"sv, "Z"sv, " "sv,
        "\t"sv, "\n"sv, "\r\n"sv, "\r"sv, "\""sv, "\\"sv, "/"sv, "\0"sv, "\x01"sv, "\x1f"sv, "\x7f"sv, "\xe2\x80\xa8"sv,
        "\xc3\xa9"sv, "\xf0\x9f\x98\x80"sv, "\xf4\x8f\xbf\xbf"sv, "\xef\xbb\xbf"sv, "\xff"sv, "\xc0\x80"sv,
        "\xed\xa0\x80"sv, "\xf4\x90\x80\x80"sv, "\xe4\xb8"sv, "\x80"sv, "#0a0b0c"sv, "red"sv, "10.0.0.0/24"sv,
        "{\"cidr\": 1}"sv, "\\u0000"sv };

    // Counts of a repeated piece at the limits of a name (200 characters), a note (4,000) and a refusal's
    // quotation (40).
    constexpr std::array<std::size_t, 16> limit_counts { 0, 1, 2, 3, 39, 40, 41, 100, 199, 200, 201, 1000, 2000, 3999,
        4000, 4001 };
    constexpr std::size_t most_repeats = 4200;

    int length_of(const cidr::AnyBlock& block)
    {
        return std::visit([](auto typed) { return typed.length; }, block);
    }

    template<cidr::Family F>
    cidr::Block<F> shaped(typename F::Word base, int length, bool keep_host_bits, unsigned neighbour)
    {
        using Word = typename F::Word;
        if (keep_host_bits)
            return { static_cast<Word>(base + neighbour), length };
        const Word size = length == 0 ? Word { 0 } : Word { 1 } << (F::bits - length);
        return { static_cast<Word>((base & cidr::mask_of<F>(length)) + neighbour * size), length };
    }

    void append_escaped(std::string& out, std::string_view text)
    {
        constexpr std::size_t shown = 60;
        out += '"';
        for (const char c : text.substr(0, shown)) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (byte < 0x20 || byte >= 0x7f) {
                constexpr std::string_view hex = "0123456789abcdef";
                out += "\\x";
                out += hex[byte >> 4];
                out += hex[byte & 15];
            } else {
                out += c;
            }
        }
        out += '"';
        if (text.size() > shown)
            out += "… (" + std::to_string(text.size()) + " bytes)";
    }

    std::string any_text(const cidr::AnyBlock& block)
    {
        return std::visit([](auto typed) { return cidr::block_text(typed); }, block);
    }

    std::string colour_text(const std::optional<plan::Colour>& colour)
    {
        return colour ? colour->text() : "none";
    }

    std::string edit_text(const plan::Edit& edit)
    {
        using namespace plan;
        return std::visit(
            Overloaded {
                [](const Divide& e) { return "divide " + any_text(e.block); },
                [](const DivideTo& e) { return "divide_to " + any_text(e.block) + " /" + std::to_string(e.length); },
                [](const DivideNibble& e) { return "divide_nibble " + any_text(e.block); },
                [](const Join& e) { return "join " + any_text(e.block); },
                [](const Allocate& e) {
                    std::string text = "allocate " + any_text(e.block);
                    for (const Need& need : e.needs) {
                        text += ' ';
                        append_escaped(text, need.name);
                        if (const auto* hosts = std::get_if<HostCount>(&need.size))
                            text += " hosts " + std::to_string(hosts->hosts);
                        else
                            text += " /" + std::to_string(std::get<PrefixLength>(need.size).length);
                    }
                    return text;
                },
                [](const FindFree& e) { return "find_free " + any_text(e.within) + " /" + std::to_string(e.length); },
                [](const SetName& e) {
                    std::string text = "set_name " + any_text(e.block) + ' ';
                    append_escaped(text, e.name);
                    return text;
                },
                [](const SetNote& e) {
                    std::string text = "set_note " + any_text(e.block) + ' ';
                    append_escaped(text, e.note);
                    return text;
                },
                [](const SetColour& e) { return "set_colour " + any_text(e.block) + ' ' + colour_text(e.colour); },
                [](const Clear& e) { return "clear " + any_text(e.block); },
                [](const AddRoot& e) { return "add_root " + any_text(e.network); },
                [](const RemoveRoot& e) { return "remove_root " + any_text(e.network); },
                [](const SetReservation& e) { return "set_reservation " + std::string(file_name(e.reservation)); },
                [](const SetTitle& e) {
                    std::string text = "set_title ";
                    append_escaped(text, e.title);
                    return text;
                },
            },
            edit);
    }

} // namespace

PlanInput split_plan_input(std::span<const std::uint8_t> bytes)
{
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const std::size_t separator = all.find("\0\0"sv);
    if (separator == std::string_view::npos)
        return { all, {}, false };
    return { all.substr(0, separator), bytes.subspan(separator + 2), true };
}

std::uint8_t StepReader::byte()
{
    return at_end() ? 0 : bytes_[place_++];
}

// Two bytes: the first's low bit is the family, the next three pick a base address, bit 4 keeps the base's
// host bits (so that the edit is refused for them), the top three step to a later block of the same length;
// the second is the prefix length, modulo the family's width plus one.
cidr::AnyBlock StepReader::any_block()
{
    const std::uint8_t shape = byte();
    const std::uint8_t length = byte();
    const bool keep_host_bits = (shape & 0x10) != 0;
    const unsigned neighbour = shape >> 5;
    if ((shape & 1) != 0)
        return shaped<cidr::Ipv6>(ipv6_bases[(shape >> 1) & 7], length % 129, keep_host_bits, neighbour);
    return shaped<cidr::Ipv4>(ipv4_bases[(shape >> 1) & 7], length % 33, keep_host_bits, neighbour);
}

// Two bytes: the first picks a row of the view in proportion (255: a block of any_block's two bytes
// instead), the second's high four bits add up to 15 rows and its trailing one bits, up to four, go up that
// many parents. A plan without rows takes the block of any_block's two bytes after the first.
cidr::AnyBlock StepReader::target(const plan::Plan& plan)
{
    const std::size_t rows = plan.row_count();
    const std::uint8_t coarse = byte();
    if (coarse == 0xff || rows == 0)
        return any_block();
    const std::uint8_t fine = byte();
    const std::size_t row = (((coarse * rows) >> 8) + (fine >> 4)) % rows;
    plan::NodeId node = plan.node_at_row(row);
    for (int up = std::countr_one(static_cast<unsigned>(fine & 0x0f)); up > 0; --up) {
        if (const auto parent = plan.parent(node))
            node = *parent;
    }
    return plan.block(node);
}

// One byte, whose top two bits choose: raw bytes, as many as its low six bits say; a piece of the list;
// a piece (the next byte) repeated a number of times (the two bytes after it: below 16 the high one picks a
// count at a limit, else the two give a count below 4,200; most_repeated_bytes in all); raw bytes, as many as
// its low six bits and the next byte say.
std::string StepReader::text()
{
    const std::uint8_t mode = byte();
    const auto raw = [this](std::size_t count) {
        count = std::min(count, bytes_.size() - std::min(place_, bytes_.size()));
        std::string taken(reinterpret_cast<const char*>(bytes_.data()) + place_, count);
        place_ += count;
        return taken;
    };
    switch (mode >> 6) {
    case 0:
        return raw(mode & 0x3f);
    case 1:
        return std::string(text_pieces[(mode & 0x3f) % text_pieces.size()]);
    case 2: {
        const std::string_view piece = text_pieces[byte() % text_pieces.size()];
        const std::uint8_t high = byte();
        const std::uint8_t low = byte();
        std::size_t count
            = high < limit_counts.size() ? limit_counts[high] : ((std::size_t { high } << 8) | low) % most_repeats;
        if (!piece.empty())
            count = std::min(count, repeated_bytes_left_ / piece.size());
        repeated_bytes_left_ -= count * piece.size();
        std::string repeated;
        repeated.reserve(piece.size() * count);
        for (std::size_t i = 0; i < count; ++i)
            repeated += piece;
        return repeated;
    }
    default: {
        const std::size_t count = (std::size_t { mode & 0x3fu } << 8) | byte();
        return raw(count);
    }
    }
}

// One byte: below 12 of its low four bits a named colour, 12 and 13 none, 14 and 15 a custom colour of the
// three bytes that follow.
std::optional<plan::Colour> StepReader::colour()
{
    const unsigned choice = byte() & 15u;
    if (choice < plan::named_colours.size())
        return plan::named_colours[choice];
    if (choice < 14)
        return std::nullopt;
    const std::uint8_t red = byte();
    const std::uint8_t green = byte();
    const std::uint8_t blue = byte();
    return plan::Colour::custom({ red, green, blue });
}

// A name (text()) and a size byte: below 127 that many hosts, 127 a host count of the next eight bytes, from
// 128 a prefix length: the block's own plus the low six bits, less 64 when bit 6 is set.
plan::Need StepReader::need(int length)
{
    plan::Need need { text(), plan::HostCount { 0 } };
    const std::uint8_t size = byte();
    if (size < 0x7f) {
        need.size = plan::HostCount { size };
    } else if (size == 0x7f) {
        std::uint64_t hosts = 0;
        for (int i = 0; i < 8; ++i)
            hosts = (hosts << 8) | byte();
        need.size = plan::HostCount { hosts };
    } else {
        need.size = plan::PrefixLength { length + (size & 0x3f) - ((size & 0x40) != 0 ? 64 : 0) };
    }
    return need;
}

// A count byte for undo and redo, each of which costs the checks a step: the count comes out of most_steps.
int StepReader::repeats()
{
    const std::size_t count = std::min<std::size_t>(byte(), most_steps - steps_ + 1);
    steps_ += count == 0 ? 0 : count - 1;
    return static_cast<int>(count);
}

plan::PlanOutline StepReader::starting_outline()
{
    const std::uint8_t header = byte();
    plan::PlanOutline outline;
    outline.reservation = plan::reservations[(header & 7u) % plan::reservations.size()];
    const unsigned roots = (header >> 3) & 3u;
    if ((header & 0x20) != 0)
        outline.title = text();
    for (unsigned i = 0; i < roots; ++i)
        outline.roots.push_back({ any_block(), {} });
    return outline;
}

std::optional<Step> StepReader::next(const plan::Plan& plan)
{
    using namespace plan;
    if (at_end() || steps_ >= most_steps)
        return std::nullopt;
    ++steps_;
    const std::uint8_t letter_byte = byte();
    const std::size_t letter_place = step_letters.find(static_cast<char>(letter_byte));
    const char letter
        = step_letters[letter_place != std::string_view::npos ? letter_place : letter_byte % step_letters.size()];
    const auto signed_byte = [this] { return static_cast<int>(static_cast<std::int8_t>(byte())); };
    switch (letter) {
    case 'd':
        return bounded(plan, Divide { target(plan) });
    case 't': {
        const cidr::AnyBlock block = target(plan);
        return bounded(plan, DivideTo { block, length_of(block) + signed_byte() });
    }
    case 'n':
        return bounded(plan, DivideNibble { target(plan) });
    case 'j':
        return Join { target(plan) };
    case 'a': {
        Allocate allocate { target(plan), {} };
        const int count = byte() % 8;
        for (int i = 0; i < count; ++i)
            allocate.needs.push_back(need(length_of(allocate.block)));
        return bounded(plan, std::move(allocate));
    }
    case 'f': {
        const std::uint8_t choice = byte() % 4;
        const cidr::AnyBlock within = choice == 0 ? cidr::AnyBlock { cidr::Block4 { 0, 0 } }
            : choice == 1                         ? cidr::AnyBlock { cidr::Block6 { 0, 0 } }
            : choice == 2                         ? target(plan)
                                                  : any_block();
        return bounded(plan, FindFree { within, length_of(within) + signed_byte() });
    }
    case 'N': {
        const cidr::AnyBlock block = target(plan);
        return SetName { block, text() };
    }
    case 'o': {
        const cidr::AnyBlock block = target(plan);
        return SetNote { block, text() };
    }
    case 'c': {
        const cidr::AnyBlock block = target(plan);
        return SetColour { block, colour() };
    }
    case 'x':
        return Clear { target(plan) };
    case 'r':
        return bounded(plan, AddRoot { any_block() });
    case 'R': {
        const std::uint8_t place = byte();
        if (place == 0xff || plan.root_count() == 0)
            return RemoveRoot { any_block() };
        return RemoveRoot { plan.block(plan.root(place % plan.root_count())) };
    }
    case 'v':
        return SetReservation { reservations[byte() % reservations.size()] };
    case 'T':
        return SetTitle { text() };
    case 'u':
        return Undo { 1 };
    case 'U':
        return Undo { repeats() };
    case 'y':
        return Redo { 1 };
    case 'Y':
        return Redo { repeats() };
    case 's':
        return MarkSaved {};
    default:
        return ToggleCollapse { target(plan) };
    }
}

// An edit that adds leaves to a plan at leaf_bound is left out; a divide_to that would pass it divides to
// the longest length that stays within it (a length that is refused anyway is kept).
Step StepReader::bounded(const plan::Plan& plan, plan::Edit edit) const
{
    const std::size_t leaves = plan.leaf_count();
    if (auto* divide = std::get_if<plan::DivideTo>(&edit)) {
        int levels = divide->length - length_of(divide->block);
        if (levels < 1 || levels > plan::max_divide_levels)
            return edit;
        while (levels > 0 && leaves + (std::size_t { 1 } << levels) - 1 > leaf_bound)
            --levels;
        if (levels == 0)
            return Skip {};
        divide->length = length_of(divide->block) + levels;
        return edit;
    }
    if (leaves >= leaf_bound)
        return Skip {};
    return edit;
}

plan::Plan starting_plan(std::optional<plan::Plan> read, StepReader& reader)
{
    if (read && read->leaf_count() <= leaf_bound)
        return std::move(*read);
    plan::PlanOutline outline = reader.starting_outline();
    const plan::Reservation rule = outline.reservation;
    auto built = plan::Plan::build(std::move(outline));
    if (auto* plan = std::get_if<plan::Plan>(&built))
        return std::move(*plan);
    return std::get<plan::Plan>(plan::Plan::build({ "", rule, {} }));
}

std::string step_text(const Step& step)
{
    return std::visit(Overloaded {
                          [](const plan::Edit& edit) { return edit_text(edit); },
                          [](const Undo& undo) { return "undo " + std::to_string(undo.count); },
                          [](const Redo& redo) { return "redo " + std::to_string(redo.count); },
                          [](const MarkSaved&) { return "mark saved"s; },
                          [](const ToggleCollapse& toggle) { return "collapse or expand " + any_text(toggle.block); },
                          [](const Skip&) { return "skipped: the plan is at the fuzzer's leaf bound"s; },
                      },
        step);
}

} // namespace kestrin::fuzz
