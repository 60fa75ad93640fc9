/*
 * Receives the JSON reader's events one at a time and tracks where they fall with a level and the
 * key whose value comes next, refusing at once whatever that place or key forbids. Each object
 * keeps a bit set of the keys seen in it. Entering an array saves the enclosing object's set and
 * leaving restores it, so repeats are caught per object. Each root and block goes to the
 * PlanBuilder as its object or network is read. Blocks read before their root's network wait in
 * waiting_ until it arrives.
 */
#include "plan/plan_document.h"

#include "cidr/block_text.h"
#include "cidr/written_block.h"
#include "plan/plan.h"
#include "text/utf8.h"

#include <algorithm>
#include <array>

namespace kestrin::plan::detail {

namespace {

    // A plan lists each leaf and labelled parent once: more blocks than a plan can hold are refused before
    // they cost more memory.
    constexpr std::size_t most_listed = 2 * max_leaves;

    // The most characters a quoted text shows before it is cut and marked with an ellipsis.
    constexpr std::size_t shown_characters = 40;

    // Builds the unknown-value refusal: the kind, the quoted text, then the allowed choices in
    // parentheses.
    std::string one_of(std::string_view kind, std::string_view text, std::string_view choices)
    {
        std::string reason = "未知的";
        reason += kind;
        reason += quoted(text);
        reason += "（可用 ";
        reason += choices;
        reason += "）";
        return reason;
    }

    std::string colour_choices()
    {
        std::string choices;
        for (const NamedColour colour : named_colours) {
            choices += colour_name(colour);
            choices += "、";
        }
        // Cuts the separator after the last name by its byte length; this relies on named_colours
        // holding at least one colour.
        choices.resize(choices.size() - std::string_view("、").size());
        return choices + " 或 #rrggbb";
    }

    std::string reservation_choices()
    {
        std::string choices;
        for (const Reservation rule : reservations) {
            // The separator goes only between names, so nothing needs trimming here.
            if (!choices.empty())
                choices += "、";
            choices += file_name(rule);
        }
        return choices;
    }

} // namespace

std::string over_limit(std::string_view what, std::size_t limit)
{
    return std::string(what) + "超过 " + std::to_string(limit) + " 个字符";
}

std::optional<cidr::AnyBlock> read_cidr(std::string_view text)
{
    // Text without a slash is refused before parsing, so a plain address is never taken as a
    // single-address block.
    if (text.find('/') == std::string_view::npos)
        return std::nullopt;
    const auto read = cidr::read_any_block(text, cidr::PlainAddress::single_address);
    const auto* written = std::get_if<cidr::WrittenBlock>(&read);
    // Only a parsed block counts; any other result, or a block with a zone, is not a CIDR block
    // here.
    if (written == nullptr || !written->zone.empty())
        return std::nullopt;
    return written->block;
}

std::string cidr_text(const cidr::AnyBlock& block)
{
    return std::visit([](const auto& written) { return cidr::block_text(written); }, block);
}

std::string quoted(std::string_view text)
{
    // Cut by characters rather than bytes, so no multi-byte character is split; bytes below 0x20
    // become spaces, keeping the refusal on one line.
    const std::string shown = utf8::sanitized(utf8::first_characters(text, shown_characters));
    std::string result = "“";
    for (const char byte : shown)
        result += static_cast<unsigned char>(byte) < 0x20 ? ' ' : byte;
    // The ellipsis marks that the shown text has fewer bytes than the original.
    if (shown.size() < text.size())
        result += "…";
    return result + "”";
}

Refusal PlanDocument::begin_object()
{
    // Each object starts with an empty seen_, since a key is checked only against the object it
    // belongs to.
    switch (level_) {
    case Level::top:
        level_ = Level::plan;
        seen_ = 0;
        return std::nullopt;
    case Level::roots:
        level_ = Level::root;
        seen_ = 0;
        // A new root has not yet given its network, so its blocks wait until it does.
        network_read_ = false;
        waiting_.clear();
        return std::nullopt;
    case Level::blocks:
        // The count spans every root in the file, not just the current one.
        if (++listed_ > most_listed)
            return "列出的块超过 " + std::to_string(most_listed) + " 个";
        level_ = Level::block;
        seen_ = 0;
        labels_ = Labels {};
        return std::nullopt;
    // An object anywhere else, such as a key's value or a second top-level value, is the wrong
    // type.
    default:
        return wrong_type();
    }
}

Refusal PlanDocument::end_object()
{
    switch (level_) {
    case Level::plan:
        level_ = Level::done;
        return std::nullopt;
    case Level::root:
        level_ = Level::roots;
        // A root without a network is refused here, so its waiting blocks never reach the builder.
        if ((seen_ & bit(Key::network)) == 0)
            return "根缺少“network”";
        return std::nullopt;
    case Level::block:
        level_ = Level::blocks;
        if ((seen_ & bit(Key::cidr)) == 0)
            return "块缺少“cidr”";
        seen_ = root_seen_;
        // Blocks listed before the root's network are held until string() reads the network and
        // passes them on in order.
        if (network_read_)
            builder_.add_block(block_, std::move(labels_));
        else
            waiting_.push_back({ block_, std::move(labels_) });
        return std::nullopt;
    default:
        return std::nullopt; // the reader balances brackets
    }
}

Refusal PlanDocument::begin_array()
{
    if (level_ == Level::plan && key_ == Key::roots) {
        // Saved because the root objects inside the array reuse seen_; clearing key_ stops an item
        // from being taken as the key's value.
        plan_seen_ = seen_;
        level_ = Level::roots;
        key_ = Key::none;
        return std::nullopt;
    }
    if (level_ == Level::root && key_ == Key::blocks) {
        root_seen_ = seen_;
        level_ = Level::blocks;
        key_ = Key::none;
        return std::nullopt;
    }
    return wrong_type();
}

Refusal PlanDocument::end_array()
{
    if (level_ == Level::roots) {
        level_ = Level::plan;
        // Restoring the enclosing object's set lets a second roots or blocks key be refused as
        // repeated.
        seen_ = plan_seen_;
    } else if (level_ == Level::blocks) {
        level_ = Level::root;
        seen_ = root_seen_;
    }
    return std::nullopt;
}

Refusal PlanDocument::key(std::string_view key)
{
    static constexpr std::array plan_keys { Key::kestrin_plan, Key::title, Key::reservation, Key::roots };
    static constexpr std::array root_keys { Key::network, Key::blocks };
    static constexpr std::array block_keys { Key::cidr, Key::name, Key::colour, Key::note };

    // Matches the key by name among the level's known keys; one already in seen_ is refused as
    // repeated, otherwise it is recorded and waits in key_ for its value.
    const auto find = [&](const auto& known) -> Refusal {
        for (const Key entry : known)
            if (key_name(entry) == key) {
                if ((seen_ & bit(entry)) != 0)
                    return "重复的键" + quoted(key);
                seen_ |= bit(entry);
                key_ = entry;
                return std::nullopt;
            }
        // An unknown key's refusal lists the level's keys in their fixed order.
        std::string choices;
        for (const Key entry : known) {
            if (!choices.empty())
                choices += "、";
            choices += key_name(entry);
        }
        return one_of("键", key, choices);
    };
    switch (level_) {
    case Level::plan:
        return find(plan_keys);
    case Level::root:
        return find(root_keys);
    case Level::block:
        return find(block_keys);
    default:
        return std::nullopt;
    }
}

Refusal PlanDocument::string(std::string_view value)
{
    // key_ is cleared before the value is handled, so each value consumes its key; default
    // restores it so wrong_type can name the key.
    const Key key = key_;
    key_ = Key::none;
    switch (key) {
    case Key::title:
        // Checked here so the refusal has a line and column; the builder checks the title again in
        // finish().
        if (Refusal refusal = title_refusal(value))
            return refusal;
        builder_.set_title(std::string(value));
        return std::nullopt;
    case Key::reservation:
        if (const auto rule = read_reservation(value)) {
            builder_.set_reservation(*rule);
            return std::nullopt;
        }
        return one_of("保留规则", value, reservation_choices());
    case Key::network:
    case Key::cidr: {
        const auto block = read_cidr(value);
        if (!block)
            return std::string(key == Key::network ? "“network”" : "“cidr”") + "不是 CIDR 块：" + quoted(value);
        if (key == Key::cidr) {
            // A block's cidr is only kept; it goes to the builder with its labels when its object
            // ends.
            block_ = *block;
            return std::nullopt;
        }
        // A root's blocks read before its network wait for it.
        builder_.add_root(*block);
        // A root can have only one network, as a second is refused as repeated; its waiting blocks
        // then follow it in the order they were read.
        network_read_ = true;
        for (ListedBlock& listed : waiting_)
            builder_.add_block(listed.block, std::move(listed.labels));
        waiting_.clear();
        return std::nullopt;
    }
    case Key::name:
        if (Refusal refusal = name_refusal(value))
            return refusal;
        labels_.name = value;
        return std::nullopt;
    case Key::note:
        if (Refusal refusal = note_refusal(value))
            return refusal;
        labels_.note = value;
        return std::nullopt;
    case Key::colour:
        if (const auto colour = Colour::read(value)) {
            labels_.colour = *colour;
            return std::nullopt;
        }
        return one_of("颜色", value, colour_choices());
    default:
        key_ = key;
        return wrong_type();
    }
}

Refusal PlanDocument::integer(std::int64_t value)
{
    // An integer is accepted only as the version's value; anywhere else it is the wrong type for
    // that key or place.
    if (level_ == Level::plan && key_ == Key::kestrin_plan) {
        key_ = Key::none;
        if (value != 1)
            return "“kestrin_plan”是 " + std::to_string(value) + "，这个程序只读得懂 1";
        return std::nullopt;
    }
    return wrong_type();
}

Refusal PlanDocument::scalar(JsonScalar)
{
    // Every other scalar kind is the wrong type wherever it appears.
    return wrong_type();
}

std::string PlanDocument::too_long() const
{
    // The refusal is named by the key whose value ran too long; with no key waiting, the long text
    // was itself a key.
    switch (key_) {
    case Key::title:
        return over_limit("标题", name_limit);
    case Key::name:
        return over_limit("名称", name_limit);
    case Key::note:
        return over_limit("备注", note_limit);
    case Key::none:
        return "键太长";
    default:
        return wrong_type();
    }
}

Refusal PlanDocument::end_document()
{
    // Only the version key is required; seen_ here is the plan object's set, which end_array
    // restored when its roots array closed.
    if ((seen_ & bit(Key::kestrin_plan)) == 0)
        return "不是地址规划：缺少“kestrin_plan”";
    return std::nullopt;
}

std::string_view PlanDocument::key_name(Key key)
{
    // Indexed by Key's value, so this order must match the enum's, with none as the empty name.
    static constexpr std::array<std::string_view, 11> names { "", "kestrin_plan", "title", "reservation", "roots",
        "network", "blocks", "cidr", "name", "colour", "note" };
    return names[static_cast<std::size_t>(key)];
}

std::string PlanDocument::wrong_type() const
{
    // A waiting key names the type its value needs; with none, the place in the file decides the
    // wording.
    switch (key_) {
    case Key::kestrin_plan:
        return "“kestrin_plan”应为 1";
    case Key::title:
    case Key::reservation:
    case Key::network:
    case Key::cidr:
    case Key::name:
    case Key::colour:
    case Key::note:
        return "“" + std::string(key_name(key_)) + "”应为字符串";
    case Key::roots:
        return "“roots”应为数组";
    case Key::blocks:
        return "“blocks”应为数组";
    case Key::none:
        break;
    }
    switch (level_) {
    case Level::top:
        return "不是地址规划：应是一个 JSON 对象";
    case Level::roots:
        return "“roots”的每一项应为对象";
    case Level::blocks:
        return "“blocks”的每一项应为对象";
    default:
        return "这里不应有值";
    }
}

} // namespace kestrin::plan::detail
