/*
 * Judges the window after each user action, using a record kept by `WindowWatch` of who last wrote
 * each cell and whether the action recalculated. `begin_action` must come before an action's
 * writes and `end_action` after them; `first_violation` relies on flags that only `end_action`
 * settles. `first_violation` checks every touched cell for valid UTF-8 and an in-range selection.
 * It then checks the prefix length, the class, the binary boxes and the mask. Once the outputs are
 * current, it runs a second recalculation that must change nothing and compares subnet, broadcast
 * and host range with uint32 arithmetic.
 */
#include "fuzz/window_invariants.h"

#include "tests/support/reference_arithmetic.h"
#include "window/number_text.h"

#include <vector>

namespace kestrin::fuzz {

namespace {

    // Written here rather than taken from text/utf8.h, so that a fault there cannot hide itself.
    bool is_valid_utf8(std::string_view text)
    {
        // Indexed by sequence length. For example, E0 80 80 decodes to 0, below 0x800, so this
        // 3-byte form is overlong and refused.
        constexpr char32_t smallest[] = { 0, 0, 0x80, 0x800, 0x10000 }; // below these a sequence is overlong
        for (std::size_t i = 0; i < text.size();) {
            const auto lead = static_cast<unsigned char>(text[i]);
            std::size_t length = 1;
            // Leads C0 and C1 could only begin overlong forms, and F5..FF would exceed 0x10FFFF.
            // So these fall through to the 0x80 test and fail, as does a stray continuation byte
            // 80..BF.
            if (lead >= 0xC2 && lead <= 0xDF)
                length = 2;
            else if (lead >= 0xE0 && lead <= 0xEF)
                length = 3;
            else if (lead >= 0xF0 && lead <= 0xF4)
                length = 4;
            else if (lead >= 0x80)
                return false;
            if (length == 1) {
                ++i;
                continue;
            }
            if (i + length > text.size())
                return false;
            // Keeps the payload bits of the lead: 0x7F >> 3 is 0x0F for a 3-byte lead. Tracing E4
            // B8 80: 0x04, then (0x04 << 6) | 0x38 = 0x138, then (0x138 << 6) | 0 = 0x4E00.
            char32_t value = lead & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                const auto byte = static_cast<unsigned char>(text[i + k]);
                if ((byte & 0xC0) != 0x80)
                    return false;
                value = (value << 6) | (byte & 0x3F);
            }
            // Also refuses surrogates encoded directly, such as ED A0 80, which decodes to 0xD800.
            if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                return false;
            i += length;
        }
        return true;
    }

    // Counts the bytes that are not continuation bytes, which is the number of code points only in
    // valid UTF-8. `first_violation` checks validity before it uses this count.
    std::size_t character_count(std::string_view text)
    {
        std::size_t count = 0;
        for (const char c : text)
            count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        return count;
    }

    // A cell's text for a message: quoted, and cut short, since a paste may be a megabyte long.
    std::string shown(std::string_view text)
    {
        constexpr std::size_t limit = 80;
        if (text.size() <= limit)
            return '"' + std::string(text) + '"';
        return '"' + std::string(text.substr(0, limit)) + "\"... (" + std::to_string(text.size()) + " bytes)";
    }

    std::string name_of(ControlId id)
    {
        return std::string(display_name(id));
    }

    // The value of a box that holds only decimal digits, at least one, and at most 255.
    std::optional<std::uint32_t> ordinary_octet(std::string_view text)
    {
        if (text.empty())
            return std::nullopt;
        std::uint32_t value = 0;
        for (const char c : text) {
            if (c < '0' || c > '9')
                return std::nullopt;
            // Capping at 1000 keeps a long run of digits from wrapping the uint32 while still
            // landing above 255. So "99999999999" is refused rather than read as some small value.
            value = std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(c - '0'), 1000);
        }
        if (value > 255)
            return std::nullopt;
        return value;
    }

    struct AddressClass {
        std::int16_t number;
        std::string_view text;
    };

    // 126 gives A with number 1, 127 gives loopback with number 2, 128..191 give B, 192..223 give
    // C, and 224 upward give the invalid text with number 3.
    AddressClass class_of(std::uint32_t first_octet)
    {
        if (first_octet < 127)
            return { 1, "A 类地址" };
        if (first_octet == 127)
            return { 2, "回环地址" };
        if (first_octet < 192)
            return { 2, "B 类地址" };
        if (first_octet < 224)
            return { 3, "C 类地址" };
        return { 3, "无效的 IP 地址" };
    }

    bool is_host_bits(ControlId id)
    {
        // Takes every id from the first host-bits box to the fourth, so the four must sit together
        // in `ControlId` order. `is_output_box` below assumes the same of its groups.
        return id >= sub_host_bin(0) && id <= sub_host_bin(3);
    }

    // The recalculation's text-box outputs: the mask, subnet and broadcast octets and the host range.
    bool is_output_box(ControlId id)
    {
        return (id >= sub_mask_bin(0) && id <= sub_mask_bin(3)) || (id >= txt_act_subnet(0) && id <= txt_act_subnet(3))
            || (id >= txt_broad_bin(0) && id <= txt_broad_bin(3)) || id == ControlId::txt_hosts;
    }

    // What the recalculation reads: it must not write any of these.
    bool is_recalculation_input(ControlId id)
    {
        return is_host_bits(id) || sub_address_index(id).has_value();
    }

    // Every cell but the inputs, which may hold whatever the user pasted; the outputs are short.
    struct WindowState {
        std::vector<std::string> texts;
        std::int16_t scroll_value;
        std::int16_t class_number;
    };

    WindowState state_of(const WindowModel& model)
    {
        // `texts` holds one entry per control in `control_layouts` order, so
        // `check_second_recalculation` can pair `texts[i]` with `control_layouts[i]`.
        WindowState state { {}, model.scroll_value(), model.class_number() };
        state.texts.reserve(control_count);
        for (const ControlLayout& layout : control_layouts)
            state.texts.emplace_back(is_recalculation_input(layout.id) ? std::string_view {} : model.text(layout.id));
        return state;
    }

    std::optional<std::string> expect_text(const WindowModel& model, ControlId id, std::string_view expected)
    {
        if (model.text(id) == expected)
            return std::nullopt;
        return name_of(id) + " holds " + shown(model.text(id)) + ", plain arithmetic gives " + shown(expected);
    }

    // Subnet, broadcast and host range of an ordinary address, against uint32 arithmetic. Lengths 31 and 32
    // follow the mended rule: a /31 runs from its subnet to its broadcast address, a /32 is the address.
    std::optional<std::string> check_address_arithmetic(const WindowModel& model)
    {
        // Gives no verdict unless every address box is an ordinary octet and its host-bits box
        // shows that octet's bits. Only then does the window describe a single address to compare
        // against.
        std::uint32_t address = 0;
        for (int i = 0; i < 4; ++i) {
            const auto octet = ordinary_octet(model.text(sub_address(i)));
            if (!octet || model.text(sub_host_bin(i)) != reference::octet_bits(*octet))
                return std::nullopt;
            // Builds the address big-endian: 192, 168, 1, 77 give 0xC0A8014D.
            address = (address << 8) | *octet;
        }
        // `first_violation` has already held this to 1..32 before calling here.
        const int length = model.scroll_value();
        const std::uint32_t subnet = reference::subnet_of(address, length);
        const std::uint32_t broadcast = reference::broadcast_of(address, length);
        const std::string range = reference::window_host_range(address, length);
        if (auto violation = expect_text(model, ControlId::lbl_the_subnet, reference::window_dotted(subnet)))
            return violation;
        if (auto violation = expect_text(model, ControlId::lbl_the_broad, reference::window_dotted(broadcast)))
            return violation;
        return expect_text(model, ControlId::txt_hosts, range);
    }

}

std::optional<std::string> WindowWatch::check_second_recalculation(WindowModel& model)
{
    const WindowState before = state_of(model);
    // The flag lets `cell_written` treat this repeat's writes apart: they never count as writes
    // after the exit, and a write to an input is caught. Clearing the old id first keeps a stale
    // one from being reported.
    rechecking_ = true;
    input_written_in_recheck_.reset();
    model.scr_mask_bits_Change();
    rechecking_ = false;
    if (input_written_in_recheck_)
        return "the recalculation wrote its own input " + name_of(*input_written_in_recheck_);
    const WindowState after = state_of(model);
    if (before.scroll_value != after.scroll_value)
        return "a second recalculation moved scr_mask_bits from " + std::to_string(before.scroll_value) + " to "
            + std::to_string(after.scroll_value);
    if (before.class_number != after.class_number)
        return "a second recalculation changed class_number";
    for (std::size_t i = 0; i < control_count; ++i) {
        if (before.texts[i] != after.texts[i])
            return "a second recalculation changed " + name_of(control_layouts[i].id) + " from "
                + shown(before.texts[i]) + " to " + shown(after.texts[i]);
    }
    return std::nullopt;
}

void WindowWatch::begin_action(const WindowModel& model, std::optional<ControlId> edited_box)
{
    edited_box_ = edited_box;
    // Taken at the start, so writes by the action that itself exits are allowed; only later
    // actions' writes are reported.
    ended_before_action_ = model.ended();
    recalculations_before_action_ = model.recalculation_count();
    host_bits_edited_in_action_ = false;
}

void WindowWatch::end_action(const WindowModel& model)
{
    recalculated_in_action_ = model.recalculation_count() != recalculations_before_action_;
    // The clearing runs before the setting, so an action that both recalculated and had the user
    // edit a host-bits box still leaves the outputs counted as stale.
    if (recalculated_in_action_)
        host_bits_edited_since_recalculation_ = false;
    if (host_bits_edited_in_action_)
        host_bits_edited_since_recalculation_ = true;
    edited_box_.reset();
}

void WindowWatch::cell_written(ControlId id)
{
    // A write to the box this action edits counts as the user's, and any other write as the
    // logic's. With no edited box, every write is the logic's.
    const bool by_user = edited_box_ && id == *edited_box_;
    last_writer_[slot(id)] = by_user ? Writer::user : Writer::logic;
    touched_[slot(id)] = true;
    if (ended_before_action_ && !rechecking_)
        touched_after_exit_ = id;
    if (rechecking_ && is_recalculation_input(id))
        input_written_in_recheck_ = id;
    if (by_user && is_host_bits(id))
        host_bits_edited_in_action_ = true;
}

void WindowWatch::selection_set(ControlId id)
{
    // Marks the cell so that the next check compares the new selection with the text length, even
    // though the text is unchanged.
    touched_[slot(id)] = true;
    if (ended_before_action_ && !rechecking_)
        touched_after_exit_ = id;
}

bool WindowWatch::outputs_current() const
{
    // Stale outputs would make the arithmetic checks flag text that the user or an unrecalculated
    // host-bits edit put there.
    if (host_bits_edited_since_recalculation_)
        return false;
    for (const ControlLayout& layout : control_layouts) {
        if (is_output_box(layout.id) && last_writer_[slot(layout.id)] == Writer::user)
            return false;
    }
    return true;
}

std::optional<std::string> WindowWatch::first_violation(WindowModel& model)
{
    // Reported before any cell check.
    if (touched_after_exit_)
        return "after the exit an action still wrote " + name_of(*touched_after_exit_);
    for (const ControlLayout& layout : control_layouts) {
        if (!touched_[slot(layout.id)])
            continue;
        // Cleared as it is examined, so a cell is checked again only after a later write or
        // selection change. When an earlier cell fails, the flags of the cells after it stay set
        // for the next call.
        touched_[slot(layout.id)] = false;
        if (!is_valid_utf8(model.text(layout.id)))
            return name_of(layout.id) + " holds invalid UTF-8: " + shown(model.text(layout.id));
        if (layout.kind == ControlKind::text_box) {
            const TextSelection selection = model.selection(layout.id);
            if (selection.start + selection.length > character_count(model.text(layout.id)))
                return "the selection of " + name_of(layout.id) + " reaches past the end of its text";
        }
        if (sub_address_index(layout.id) && !(leading_value(model.text(layout.id)) <= 255))
            return name_of(layout.id) + " leads with a value above 255: " + shown(model.text(layout.id));
    }

    const int length = model.scroll_value();
    // Checked before the mask comparisons below, which derive the mask from this length.
    if (length < 1 || length > 32)
        return "scr_mask_bits holds " + std::to_string(length) + ", outside 1..32";
    if (model.class_number() < 1 || model.class_number() > 3)
        return "class_number is " + std::to_string(model.class_number());

    for (int i = 0; i < 4; ++i) {
        const ControlId host = sub_host_bin(i);
        // The user may type anything into a host-bits box, so only the logic's text there is held
        // to 8 characters. The mask, subnet and broadcast boxes are held to 8 unless the user
        // wrote them last.
        if (last_writer_[slot(host)] == Writer::logic && character_count(model.text(host)) != 8)
            return name_of(host) + " as the logic wrote it holds " + shown(model.text(host)) + ", not 8 characters";
        for (const ControlId box : { sub_mask_bin(i), txt_act_subnet(i), txt_broad_bin(i) }) {
            if (last_writer_[slot(box)] != Writer::user && character_count(model.text(box)) != 8)
                return name_of(box) + " holds " + shown(model.text(box)) + ", not 8 characters";
        }
        const ControlId mask_box = sub_mask_bin(i);
        if (last_writer_[slot(mask_box)] != Writer::user) {
            // For length 20, the mask is 0xFFFFF000, which is 255.255.240.0. Box i is compared
            // with the bits of `octet_of` that mask at index i.
            if (auto violation = expect_text(
                    model, mask_box, reference::octet_bits(reference::octet_of(reference::mask_of(length), i))))
                return violation;
        }
    }
    // The label is held to the dotted mask whoever wrote it, since no user action is meant to
    // write it.
    if (auto violation = expect_text(model, ControlId::lbl_subnet_mask, reference::dotted(reference::mask_of(length))))
        return violation;

    // Every change of the first box classifies its text afresh, whoever edited the other boxes since.
    if (const auto first = ordinary_octet(model.text(sub_address(0)))) {
        const AddressClass expected = class_of(*first);
        if (model.class_number() != expected.number || model.text(ControlId::sub_class) != expected.text)
            return "first octet " + std::to_string(*first) + " shows class " + shown(model.text(ControlId::sub_class))
                + " with class_number " + std::to_string(model.class_number());
    }

    // Stale outputs are expected until the next recalculation, so the checks stop here without a
    // violation.
    if (!outputs_current())
        return std::nullopt;
    // An action that ran no recalculation changed none of its inputs, or the outputs would not be current.
    if (recalculated_in_action_) {
        if (auto violation = check_second_recalculation(model))
            return violation;
    }
    // Reached only with current outputs, so the subnet, broadcast and host range must match the
    // arithmetic exactly.
    return check_address_arithmetic(model);
}

} // namespace kestrin::fuzz
