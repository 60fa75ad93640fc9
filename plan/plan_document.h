// The plan file's JSON read as it arrives (json_reader.h): what each key means at each level, its type,
// its limits, and the refusals that have a line and a column (an unknown key, a repeated one, a wrong type,
// a version other than 1, labels over their limits, a colour or a rule not in the lists). Each root and block
// goes to a PlanBuilder as soon as it is read, with no outline of the file; what concerns blocks against each
// other (overlaps, repeats, a block outside its root) is the builder's, said once the text has been read
// whole. Also the two helpers that the imports share with it. Used by plan_file.cpp and import.cpp only.
#pragma once

#include "cidr/block.h"
#include "plan/json_reader.h"
#include "plan/outline.h"
#include "plan/plan.h"
#include "plan/plan_builder.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kestrin::plan::detail {

// A block as a file writes it, "10.0.0.0/16" or "2001:db8::/48": an address of either family and a prefix
// length, which must be written. Host bits are kept, for Plan::build to name.
[[nodiscard]] std::optional<cidr::AnyBlock> read_cidr(std::string_view text);

// "10.0.0.0/16", "2001:db8::/48".
[[nodiscard]] std::string cidr_text(const cidr::AnyBlock& block);

// "名称超过 200 个字符": a text so long that the reader stopped keeping it.
[[nodiscard]] std::string over_limit(std::string_view what, std::size_t limit);

// A user's text as a refusal shows it: in quotes, cut to its first 40 characters.
[[nodiscard]] std::string quoted(std::string_view text);

class PlanDocument final : public JsonDocument {
public:
    Refusal begin_object() override;
    Refusal end_object() override;
    Refusal begin_array() override;
    Refusal end_array() override;
    Refusal key(std::string_view key) override;
    Refusal string(std::string_view value) override;
    Refusal integer(std::int64_t value) override;
    Refusal scalar(JsonScalar kind) override;
    [[nodiscard]] std::string too_long() const override;
    Refusal end_document() override;

    // Once the text is read without a refusal: the plan, or the builder's refusal.
    [[nodiscard]] std::variant<Plan, std::string> finish() { return builder_.finish(); }

private:
    enum class Level {
        top,
        plan,
        roots,
        root,
        blocks,
        block,
        done
    };
    // Every key of the file; a bit each in the sets of keys seen.
    enum class Key : std::uint8_t {
        none,
        kestrin_plan,
        title,
        reservation,
        roots,
        network,
        blocks,
        cidr,
        name,
        colour,
        note
    };

    [[nodiscard]] static std::string_view key_name(Key key);
    [[nodiscard]] std::string wrong_type() const;
    [[nodiscard]] static unsigned bit(Key key) { return 1u << static_cast<unsigned>(key); }

    PlanBuilder builder_;
    bool network_read_ { false }; // the root being read has given its network to the builder
    std::vector<ListedBlock> waiting_; // the root's blocks read before its network
    cidr::AnyBlock block_; // the block being read
    Labels labels_; // its labels, which go to the builder with it
    Level level_ { Level::top };
    Key key_ { Key::none }; // the key whose value comes next
    unsigned seen_ { 0 }; // the keys seen in the object being read
    unsigned plan_seen_ { 0 }; // the plan object's, while its roots are read
    unsigned root_seen_ { 0 }; // the root's, while its blocks are read
    std::size_t listed_ { 0 };
};

} // namespace kestrin::plan::detail
