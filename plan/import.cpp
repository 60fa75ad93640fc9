/*
 * Reads a plan either from JSON or from a list of blocks, choosing by the first non-blank
 * character of the input. JSON goes through JsonReader into JsonImport, which passes every event
 * to the plan-file reader or to ExportDocument, whichever knows the first key. A plan file comes
 * back already built, while an export yields a PlanOutline. A list goes through BlockList, which
 * splits it into lines or CSV records, and then rooted(), which sorts its blocks under given or
 * aggregated roots. Outlines from both paths end in Plan::build.
 */
#include "plan/import.h"

#include "cidr/range_blocks.h"
#include "plan/json_reader.h"
#include "plan/plan_document.h"
#include "text/text_ops.h"

#include <algorithm>
#include <array>
#include <memory>

namespace kestrin::plan {

namespace {

    using detail::JsonScalar;
    using detail::Refusal;

    // The web calculator's ten swatches, as its export writes them (its palette in dist/css/main.css, turned
    // into hexadecimal by rgba2hex), each with the named colour nearest in hue; its two whites show the
    // table's own background and give no colour. A table rather than nearest_named(): by lightness as well
    // as hue, two of these pale shades would meet in one named colour, and colours that differed there
    // should differ here.
    struct Swatch {
        Rgb rgb;
        std::optional<NamedColour> named;
    };
    constexpr std::array<Swatch, 10> web_swatches { Swatch { { 0xff, 0xad, 0xad }, NamedColour::red },
        Swatch { { 0xff, 0xd6, 0xa5 }, NamedColour::orange }, Swatch { { 0xfd, 0xff, 0xb6 }, NamedColour::yellow },
        Swatch { { 0xca, 0xff, 0xbf }, NamedColour::green }, Swatch { { 0x9b, 0xf6, 0xff }, NamedColour::cyan },
        Swatch { { 0xa0, 0xc4, 0xff }, NamedColour::blue }, Swatch { { 0xbd, 0xb2, 0xff }, NamedColour::indigo },
        Swatch { { 0xff, 0xc6, 0xff }, NamedColour::pink }, Swatch { { 0xff, 0xff, 0xfc }, std::nullopt },
        Swatch { { 0xff, 0xff, 0xff }, std::nullopt } };

    // A `_color`: a swatch becomes its named colour (or none), any other colour stays itself.
    std::optional<Colour> imported_colour(const Colour& colour)
    {
        // A named colour passes through unchanged. Only an RGB colour is compared against the
        // swatches, using its background under the light theme.
        if (colour.named())
            return colour;
        const Rgb rgb = colour.background(Theme::light);
        const auto swatch = std::find_if(
            web_swatches.begin(), web_swatches.end(), [&](const Swatch& entry) { return entry.rgb == rgb; });
        // Only an exact match counts: a colour one unit away from every swatch is kept as it was
        // read.
        if (swatch == web_swatches.end())
            return colour;
        // The two whites map to no colour at all.
        if (!swatch->named)
            return std::nullopt;
        return Colour(*swatch->named);
    }

    std::optional<Reservation> read_operating_mode(std::string_view mode)
    {
        struct Mode {
            std::string_view text;
            Reservation rule;
        };
        // Matching is exact and case-sensitive, so "aws" is refused.
        static constexpr std::array modes { Mode { "Standard", Reservation::standard },
            Mode { "AWS", Reservation::aws }, Mode { "AZURE", Reservation::azure }, Mode { "OCI", Reservation::oci } };
        for (const Mode& entry : modes)
            if (entry.text == mode)
                return entry.rule;
        return std::nullopt;
    }

    // A `_note` is the block's name; one too long for a name, or with line breaks, is kept as its note.
    Refusal read_note(std::string_view text, Labels& labels)
    {
        // When name_refusal finds nothing against the text, it becomes the name. Otherwise the
        // text is tried as a note, and only the note's refusal is returned.
        if (!name_refusal(text)) {
            labels.name = text;
            return std::nullopt;
        }
        if (Refusal refusal = note_refusal(text))
            return refusal;
        labels.note = text;
        return std::nullopt;
    }

    // The export of the web's visual subnet calculator: {"config_version": "2", "operating_mode": …,
    // "base_network": …, "subnets": {CIDR: {CIDR: {…}, "_note": …, "_color": …}}}. A subnet with subnets
    // inside is divided; the others are its leaves.
    class ExportDocument final : public detail::JsonDocument {
    public:
        // An object is accepted only where the export has one: at the top, as the value of
        // "subnets", and as the value of each CIDR key. Every subnet pushes a frame that gathers
        // its labels and whether a child CIDR was seen.
        Refusal begin_object() override
        {
            switch (level_) {
            case Level::top:
                level_ = Level::export_object;
                return std::nullopt;
            case Level::export_object:
                if (key_ != Key::subnets)
                    return wrong_type();
                level_ = Level::subnets;
                key_ = Key::none;
                return std::nullopt;
            case Level::subnets:
            case Level::subnet:
                if (key_ != Key::subnet)
                    return wrong_type();
                // An empty stack means the subnet sits directly under "subnets", so its CIDR
                // starts a new root.
                if (frames_.empty())
                    outline_.roots.push_back({ pending_, {} });
                frames_.push_back({ pending_, {}, false });
                level_ = Level::subnet;
                key_ = Key::none;
                return std::nullopt;
            case Level::done:
                break;
            }
            return wrong_type();
        }

        Refusal end_object() override
        {
            switch (level_) {
            case Level::subnet: {
                // A closed subnet becomes a block of the current root unless it was divided and
                // carries no labels. This includes a root's own frame, so the root network appears
                // among its blocks when it is a leaf or is labelled.
                Frame frame = std::move(frames_.back());
                frames_.pop_back();
                if (!frame.divided || !frame.labels.empty())
                    outline_.roots.back().blocks.push_back({ frame.block, std::move(frame.labels) });
                // Closing the outermost subnet returns to the list of roots.
                if (frames_.empty())
                    level_ = Level::subnets;
                return std::nullopt;
            }
            case Level::subnets:
                level_ = Level::export_object;
                return std::nullopt;
            case Level::export_object:
                level_ = Level::done;
                return std::nullopt;
            // Closing at the top or after the export is accepted without change.
            default:
                return std::nullopt;
            }
        }

        // No value in the export is an array, so one is refused with the message for the key it
        // belongs to.
        Refusal begin_array() override { return wrong_type(); }
        Refusal end_array() override { return std::nullopt; }

        // In the top object only the four known keys are accepted, each at most once. Inside a
        // subnet, keys starting with '_' are labels or are ignored. Any other key must be a CIDR,
        // and one nested in a subnet must lie strictly inside it, which marks the parent as
        // divided.
        Refusal key(std::string_view key) override
        {
            if (level_ == Level::export_object) {
                struct Known {
                    std::string_view text;
                    Key key;
                };
                static constexpr std::array known { Known { "config_version", Key::config_version },
                    Known { "operating_mode", Key::operating_mode }, Known { "base_network", Key::base_network },
                    Known { "subnets", Key::subnets } };
                for (const Known& entry : known)
                    if (entry.text == key) {
                        // Each Key value has one bit in seen_: base_network is 3, so its bit is 8.
                        const unsigned bit = 1u << static_cast<unsigned>(entry.key);
                        if ((seen_ & bit) != 0)
                            return "重复的键" + detail::quoted(key);
                        seen_ |= bit;
                        key_ = entry.key;
                        return std::nullopt;
                    }
                return "未知的键" + detail::quoted(key)
                    + "（可用 config_version、operating_mode、base_network、subnets）";
            }
            if (level_ == Level::subnet && key.starts_with('_')) {
                // Any other underscore key is skipped, whatever string, number or null follows it.
                key_ = key == "_note" ? Key::note : key == "_color" ? Key::colour : Key::ignored;
                return std::nullopt;
            }
            const auto block = detail::read_cidr(key);
            if (!block)
                return "子网的键应为 CIDR 块：" + detail::quoted(key);
            if (!frames_.empty()) {
                Frame& parent = frames_.back();
                // inside() demands the same family and a longer prefix, so a child equal to its
                // parent is refused.
                if (!inside(*block, parent.block))
                    return detail::cidr_text(*block) + " 不在 " + detail::cidr_text(parent.block) + " 之内";
                parent.divided = true;
            }
            // The CIDR is held until its object opens, because begin_object is what creates the
            // frame.
            pending_ = *block;
            key_ = Key::subnet;
            return std::nullopt;
        }

        // key_ is cleared before the value is used, so each key takes exactly one value. For a key
        // whose value must not be a string, key_ is restored so that wrong_type names that key.
        Refusal string(std::string_view value) override
        {
            const Key key = key_;
            key_ = Key::none;
            switch (key) {
            case Key::config_version:
                // Only the string "2" is accepted as the version.
                if (value != "2")
                    return "只读得懂 config_version 为“2”的导出，这个是" + detail::quoted(value);
                return std::nullopt;
            case Key::operating_mode:
                if (const auto rule = read_operating_mode(value)) {
                    outline_.reservation = *rule;
                    return std::nullopt;
                }
                return "未知的 operating_mode" + detail::quoted(value) + "（可用 Standard、AWS、AZURE、OCI）";
            case Key::base_network:
                // The base network is only remembered here; end_document checks it against the
                // roots.
                base_network_ = detail::read_cidr(value);
                if (!base_network_)
                    return "“base_network”不是 CIDR 块：" + detail::quoted(value);
                return std::nullopt;
            case Key::note:
                return read_note(value, frames_.back().labels);
            case Key::colour: {
                // An empty "_color" leaves the block uncoloured.
                if (value.empty())
                    return std::nullopt;
                const auto colour = Colour::read(value);
                if (!colour)
                    return "“_color”不是颜色：" + detail::quoted(value);
                frames_.back().labels.colour = imported_colour(*colour);
                return std::nullopt;
            }
            case Key::ignored:
                return std::nullopt;
            default:
                key_ = key;
                return wrong_type();
            }
        }

        // A number is handled like any other non-string scalar: it is accepted only for an ignored
        // key.
        Refusal integer(std::int64_t) override { return scalar(JsonScalar::number); }
        Refusal scalar(JsonScalar) override
        {
            if (key_ == Key::ignored) {
                key_ = Key::none;
                return std::nullopt;
            }
            return wrong_type();
        }

        // Only a note has a stated limit to report; any other long string gets a general message.
        [[nodiscard]] std::string too_long() const override
        {
            if (key_ == Key::note)
                return detail::over_limit("备注", note_limit);
            return "字符串太长";
        }

        // config_version and subnets are required, while operating_mode and base_network are
        // optional. A base_network that is given must equal the network of one of the roots.
        Refusal end_document() override
        {
            if ((seen_ & (1u << static_cast<unsigned>(Key::config_version))) == 0)
                return "不是网页子网计算器的导出：缺少“config_version”";
            if ((seen_ & (1u << static_cast<unsigned>(Key::subnets))) == 0)
                return "不是网页子网计算器的导出：缺少“subnets”";
            if (base_network_) {
                const bool listed = std::any_of(outline_.roots.begin(), outline_.roots.end(),
                    [&](const RootOutline& root) { return root.network == *base_network_; });
                if (!listed)
                    return "“base_network” " + detail::cidr_text(*base_network_) + " 不在“subnets”里";
            }
            return std::nullopt;
        }

        [[nodiscard]] PlanOutline take_outline() { return std::move(outline_); }

    private:
        enum class Level {
            top,
            export_object,
            subnets,
            subnet,
            done
        };
        enum class Key {
            none,
            config_version,
            operating_mode,
            base_network,
            subnets,
            subnet, // a CIDR, whose subnet comes next
            note,
            colour,
            ignored // another key of the calculator's own, starting with '_'
        };
        struct Frame {
            cidr::AnyBlock block;
            Labels labels;
            bool divided { false };
        };

        static bool inside(const cidr::AnyBlock& inner, const cidr::AnyBlock& outer)
        {
            return std::visit(
                [](const auto& a, const auto& b) {
                    if constexpr (std::is_same_v<decltype(a), decltype(b)>)
                        return a.length > b.length && cidr::holds(b, a);
                    else
                        return false;
                },
                inner, outer);
        }

        // The message follows the key whose value came in the wrong shape. With no key pending,
        // the top of the input was not an object.
        [[nodiscard]] std::string wrong_type() const
        {
            switch (key_) {
            case Key::config_version:
                return "“config_version”应为字符串";
            case Key::operating_mode:
                return "“operating_mode”应为字符串";
            case Key::base_network:
                return "“base_network”应为字符串";
            case Key::subnets:
                return "“subnets”应为对象";
            case Key::subnet:
                return "子网应为对象";
            case Key::note:
                return "“_note”应为字符串";
            case Key::colour:
                return "“_color”应为字符串";
            case Key::ignored:
                return "以“_”开头的键应为字符串、数字或 null";
            case Key::none:
                break;
            }
            return "不是网页子网计算器的导出：应是一个 JSON 对象";
        }

        PlanOutline outline_;
        Level level_ { Level::top };
        Key key_ { Key::none };
        // One bit per top-level Key value, set by key() and read by end_document().
        unsigned seen_ { 0 };
        std::vector<Frame> frames_; // the subnets being read, outermost first
        cidr::AnyBlock pending_; // the CIDR key whose subnet comes next
        std::optional<cidr::AnyBlock> base_network_;
    };

    // A JSON input: a plan file or a web calculator's export, told apart by the first key of the object,
    // as the two share no key.
    class JsonImport final : public detail::JsonDocument {
    public:
        // Until the first key, object events pass without a choice. The opening brace is held back
        // and replayed to the chosen reader in key(), and "{}" closes without one.
        Refusal begin_object() override { return chosen_ ? chosen_->begin_object() : std::nullopt; }
        Refusal end_object() override { return chosen_ ? chosen_->end_object() : std::nullopt; }
        // A value before any key means the top of the input is an array or a scalar rather than an
        // object.
        Refusal begin_array() override { return chosen_ ? chosen_->begin_array() : not_an_object(); }
        Refusal end_array() override { return chosen_ ? chosen_->end_array() : std::nullopt; }
        Refusal key(std::string_view key) override
        {
            if (!chosen_) {
                static constexpr std::array<std::string_view, 4> plan_keys { "kestrin_plan", "title", "reservation",
                    "roots" };
                static constexpr std::array<std::string_view, 4> export_keys { "config_version", "operating_mode",
                    "base_network", "subnets" };
                if (std::find(plan_keys.begin(), plan_keys.end(), key) != plan_keys.end())
                    chosen_ = &plan_;
                else if (std::find(export_keys.begin(), export_keys.end(), key) != export_keys.end())
                    chosen_ = &export_;
                else
                    return "不认识的键" + detail::quoted(key) + "：既不是地址规划的键，也不是网页子网计算器导出的键";
                // The chosen reader never saw the top-level brace, so it is given the brace before
                // the first key.
                if (Refusal refusal = chosen_->begin_object())
                    return refusal;
            }
            return chosen_->key(key);
        }
        Refusal string(std::string_view value) override { return chosen_ ? chosen_->string(value) : not_an_object(); }
        Refusal integer(std::int64_t value) override { return chosen_ ? chosen_->integer(value) : not_an_object(); }
        Refusal scalar(JsonScalar kind) override { return chosen_ ? chosen_->scalar(kind) : not_an_object(); }
        // Before a choice is made, the only string that can be too long is the first key.
        [[nodiscard]] std::string too_long() const override { return chosen_ ? chosen_->too_long() : "键太长"; }
        Refusal end_document() override
        {
            // Reached when no key was read at all, as for "{}".
            if (!chosen_)
                return "空的 JSON 对象：不是地址规划，也不是网页子网计算器的导出";
            return chosen_->end_document();
        }

        [[nodiscard]] bool is_plan() const { return chosen_ == &plan_; }
        // A plan file's plan, built as it was read.
        [[nodiscard]] ReadResult finish_plan() { return plan_.finish(); }
        [[nodiscard]] PlanOutline take_export() { return export_.take_outline(); }

    private:
        static Refusal not_an_object() { return "不是地址规划，也不是网页子网计算器的导出：应是一个 JSON 对象"; }

        detail::PlanDocument plan_;
        ExportDocument export_;
        detail::JsonDocument* chosen_ { nullptr };
    };

    // The longest line or CSV record kept: a note of note_limit characters, its quotes doubled.
    constexpr std::size_t longest_record = 2 * detail::longest_string + 1024;

    std::string at_line(std::size_t line, std::string_view why)
    {
        return "第 " + std::to_string(line) + " 行：" + std::string(why);
    }

    // Folds ASCII letters only; other bytes, UTF-8 included, must match exactly.
    bool equal_ignoring_case(std::string_view a, std::string_view b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
            const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
            return lower(x) == lower(y);
        });
    }

    // RFC 4180's fields of one record: commas between them, quotes around any that hold a comma, a quote or a
    // line break, a quote inside written twice.
    std::vector<std::string> csv_fields(std::string_view record)
    {
        // Starts with one empty field, so an empty record gives one empty field and "a," gives
        // two. A quote opens quoting only as a field's first character. Inside quotes, a doubled
        // quote gives one quote and a single quote ends the quoting. Text after the closing quote
        // joins the same field: `"x,""y""",z` gives `x,"y"` and `z`.
        std::vector<std::string> fields(1);
        bool quoted_field = false;
        for (std::size_t at = 0; at < record.size(); ++at) {
            const char byte = record[at];
            if (quoted_field) {
                if (byte != '"')
                    fields.back() += byte;
                else if (at + 1 < record.size() && record[at + 1] == '"')
                    fields.back() += record[++at];
                else
                    quoted_field = false;
            } else if (byte == '"' && fields.back().empty()) {
                quoted_field = true;
            } else if (byte == ',') {
                fields.emplace_back();
            } else {
                fields.back() += byte;
            }
        }
        return fields;
    }

    // A list of blocks, a line at a time: "CIDR" or "CIDR name" a line, blank lines and lines starting with
    // '#' skipped; or CSV, when the first line is a heading with a `cidr` column.
    class BlockList {
    public:
        // Bytes gather in record_ until a line feed ends it. Lines are counted as they pass, so a
        // refusal can name the line on which its record began. Once a refusal is set, every later
        // call returns false at once.
        bool add(std::string_view bytes)
        {
            for (const char byte : bytes) {
                if (refusal_)
                    return false;
                if (byte == '\n') {
                    ++lines_read_;
                    // quotes_ counts the quotes in the current record. In CSV an odd count means a
                    // quoted field is still open, so the line feed is kept in the field and the
                    // record continues.
                    if (form_ != Form::csv || quotes_ % 2 == 0) {
                        end_record();
                        continue;
                    }
                }
                if (byte == '"')
                    ++quotes_;
                // A record may reach longest_record bytes; one more byte refuses it rather than
                // letting a single line grow without bound.
                if (record_.size() >= longest_record) {
                    refusal_ = at_line(record_line_, "这一行太长");
                    return false;
                }
                record_ += byte;
            }
            return !refusal_;
        }

        Refusal finish()
        {
            // A last record that has no closing line feed is ended here.
            if (!refusal_ && !record_.empty())
                end_record();
            if (!refusal_ && blocks_.empty())
                refusal_ = "没有块：列表是空的";
            return refusal_;
        }

        [[nodiscard]] std::vector<ListedBlock> take_blocks() { return std::move(blocks_); }

    private:
        enum class Form {
            undecided,
            lines,
            csv
        };

        void end_record()
        {
            std::string_view record = record_;
            if (record.ends_with('\r'))
                record.remove_suffix(1);
            const std::size_t line = record_line_;
            if (line == 1 && record.starts_with("\xEF\xBB\xBF"))
                record.remove_prefix(3);
            take(record, line);
            record_.clear();
            quotes_ = 0;
            record_line_ = lines_read_ + 1;
        }

        void take(std::string_view record, std::size_t line)
        {
            const std::string_view trimmed = trim_ascii_white_space(record);
            // Blank lines are skipped in both forms, and '#' lines only outside CSV. Since this
            // runs before the form is chosen, comment lines ahead of a CSV heading are skipped
            // too.
            if (trimmed.empty() || (form_ != Form::csv && trimmed.starts_with('#')))
                return;
            if (form_ == Form::undecided) {
                const std::vector<std::string> heading = csv_fields(record);
                const auto cidr_column = std::find_if(heading.begin(), heading.end(), [](const std::string& field) {
                    return equal_ignoring_case(trim_ascii_white_space(field), "cidr");
                });
                if (record.find(',') != std::string_view::npos && cidr_column != heading.end()) {
                    form_ = Form::csv;
                    // When a heading repeats a column name, the last such column is the one read.
                    // Unknown columns are ignored.
                    for (std::size_t column = 0; column < heading.size(); ++column) {
                        const std::string_view name = trim_ascii_white_space(heading[column]);
                        if (equal_ignoring_case(name, "cidr"))
                            cidr_column_ = column;
                        else if (equal_ignoring_case(name, "name"))
                            name_column_ = column;
                        else if (equal_ignoring_case(name, "colour") || equal_ignoring_case(name, "color"))
                            colour_column_ = column;
                        else if (equal_ignoring_case(name, "note"))
                            note_column_ = column;
                    }
                    return;
                }
                form_ = Form::lines;
            }
            if (form_ == Form::lines) {
                const std::size_t blank = trimmed.find_first_of(" \t");
                const std::string_view block = trimmed.substr(0, blank);
                const std::string_view name = blank == std::string_view::npos
                    ? std::string_view {}
                    : trim_ascii_white_space(trimmed.substr(blank));
                listed(line, block, name, {}, {});
                return;
            }
            // Fields are split from the untrimmed record. A column missing from a short row reads
            // as empty, and the note alone is passed on untrimmed.
            const std::vector<std::string> fields = csv_fields(record);
            const auto field = [&](std::optional<std::size_t> column) -> std::string_view {
                return column && *column < fields.size() ? std::string_view(fields[*column]) : std::string_view {};
            };
            // A row whose fields are all blank, such as ",,,", is skipped.
            const bool empty_row = std::all_of(fields.begin(), fields.end(),
                [](const std::string& text) { return trim_ascii_white_space(text).empty(); });
            if (!empty_row)
                listed(line, trim_ascii_white_space(field(cidr_column_)), trim_ascii_white_space(field(name_column_)),
                    trim_ascii_white_space(field(colour_column_)), field(note_column_));
        }

        // The checks run in order: block, name, colour, note. The first failure becomes the
        // refusal, prefixed with its line, and the block is not kept. An empty colour means no
        // colour.
        void listed(std::size_t line, std::string_view block_text, std::string_view name, std::string_view colour,
            std::string_view note)
        {
            ListedBlock listed_block;
            const auto block = detail::read_cidr(block_text);
            if (!block) {
                refusal_ = at_line(line, "不是 CIDR 块：" + detail::quoted(block_text));
                return;
            }
            listed_block.block = *block;
            if (Refusal refusal = name_refusal(name)) {
                refusal_ = at_line(line, *refusal);
                return;
            }
            listed_block.labels.name = name;
            if (!colour.empty()) {
                listed_block.labels.colour = Colour::read(colour);
                if (!listed_block.labels.colour) {
                    refusal_ = at_line(line, "未知的颜色" + detail::quoted(colour));
                    return;
                }
            }
            if (Refusal refusal = note_refusal(note)) {
                refusal_ = at_line(line, *refusal);
                return;
            }
            listed_block.labels.note = note;
            blocks_.push_back(std::move(listed_block));
        }

        Form form_ { Form::undecided };
        std::optional<std::size_t> cidr_column_, name_column_, colour_column_, note_column_;
        std::string record_;
        std::size_t quotes_ { 0 };
        std::size_t lines_read_ { 0 };
        // The line on which the current record began, counting from 1.
        std::size_t record_line_ { 1 };
        std::vector<ListedBlock> blocks_;
        Refusal refusal_;
    };

    // Where a block starts, IPv4 before IPv6.
    std::pair<int, cidr::uint128> start_of(const cidr::AnyBlock& block)
    {
        // The pair compares by the family's version first and then by network address, which is
        // the order rooted() searches in.
        return std::visit(
            [](const auto& written) {
                using F = typename std::decay_t<decltype(written)>::family;
                return std::pair<int, cidr::uint128> { F::version, cidr::network_of(written).address };
            },
            block);
    }

    // The list's blocks under the given roots, or under the aggregate of the blocks: each under the root that
    // holds it; a block under none is refused.
    std::variant<std::vector<RootOutline>, std::string> rooted(
        std::vector<ListedBlock> blocks, const std::vector<cidr::AnyBlock>& given)
    {
        std::vector<cidr::AnyBlock> networks = given;
        // With no roots given, each family's blocks are aggregated separately, and the results
        // serve as the roots.
        if (networks.empty()) {
            std::vector<cidr::Block4> blocks4;
            std::vector<cidr::Block6> blocks6;
            for (const ListedBlock& listed : blocks) {
                if (const auto* block4 = std::get_if<cidr::Block4>(&listed.block))
                    blocks4.push_back(*block4);
                else
                    blocks6.push_back(std::get<cidr::Block6>(listed.block));
            }
            for (const cidr::Block4 block : cidr::aggregate(std::move(blocks4)))
                networks.emplace_back(block);
            for (const cidr::Block6 block : cidr::aggregate(std::move(blocks6)))
                networks.emplace_back(block);
        }
        // Roots in address order, IPv4 first, so that the one holding a block is found by its start.
        std::vector<std::size_t> order(networks.size());
        for (std::size_t place = 0; place < order.size(); ++place)
            order[place] = place;
        std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return start_of(networks[a]) < start_of(networks[b]); });

        std::vector<RootOutline> roots;
        for (const cidr::AnyBlock& network : networks)
            roots.push_back({ network, {} });
        for (ListedBlock& listed : blocks) {
            const auto after = std::upper_bound(order.begin(), order.end(), start_of(listed.block),
                [&](const auto& start, std::size_t place) { return start < start_of(networks[place]); });
            bool placed = false;
            if (after != order.begin()) {
                const std::size_t place = *std::prev(after);
                placed = std::visit(
                    [](const auto& root, const auto& block) {
                        if constexpr (std::is_same_v<decltype(root), decltype(block)>)
                            return cidr::holds(root, block);
                        else
                            return false;
                    },
                    networks[place], listed.block);
                if (placed)
                    roots[place].blocks.push_back(std::move(listed));
            }
            if (!placed)
                return detail::cidr_text(listed.block) + " 不在任何根之内";
        }
        return roots;
    }

} // namespace

ReadResult import_plan(const ReadBytes& read, const ImportOptions& options)
{
    enum class Form {
        undecided,
        json,
        list
    };
    Form form = Form::undecided;
    JsonImport json;
    detail::JsonReader json_reader(json);
    BlockList list;
    // One buffer of file_piece bytes is reused for every read, so the whole input is never held at
    // once.
    const auto buffer = std::make_unique<char[]>(file_piece);
    for (;;) {
        const std::size_t count = read(buffer.get(), file_piece);
        if (count == 0)
            break;
        const std::string_view piece(buffer.get(), count);
        // The form is chosen at the first piece that has a non-blank byte. Wholly blank pieces
        // before it go to the JSON reader.
        if (form == Form::undecided) {
            // The first character that is not white space (nor a byte-order mark) tells JSON from a list.
            const std::size_t first = piece.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
            if (first != std::string_view::npos)
                form = piece[first] == '{' || piece[first] == '[' ? Form::json : Form::list;
        }
        // Reading stops as soon as the chosen reader declines more input.
        const bool going = form == Form::list ? list.add(piece) : json_reader.add(piece);
        if (!going)
            break;
    }
    PlanOutline outline;
    if (form == Form::list) {
        if (Refusal refusal = list.finish())
            return std::move(*refusal);
        auto roots = rooted(list.take_blocks(), options.roots);
        if (auto* refusal = std::get_if<std::string>(&roots))
            return std::move(*refusal);
        outline.roots = std::get<std::vector<RootOutline>>(std::move(roots));
    } else {
        if (Refusal refusal = json_reader.finish())
            return std::move(*refusal);
        // Roots given from outside are refused for JSON, which carries its own roots.
        if (!options.roots.empty())
            return std::string("只有块列表可以另给根");
        // A plan file is finished by its own reader; only an export's outline goes through
        // Plan::build.
        if (json.is_plan())
            return json.finish_plan();
        outline = json.take_export();
    }
    auto plan = Plan::build(std::move(outline));
    if (auto* refusal = std::get_if<std::string>(&plan))
        return std::move(*refusal);
    return std::get<Plan>(std::move(plan));
}

// The text must outlive the call, since read_text reads it in place.
ReadResult import_plan_text(std::string_view text, const ImportOptions& options)
{
    return import_plan(read_text(text), options);
}

ReadResult import_plan_file(const std::filesystem::path& path, const ImportOptions& options)
{
    // with_file's reason covers only a file it could not open. Once the file is open, the import's
    // own result, whether a plan or a refusal, is returned.
    ReadResult result;
    if (auto refusal
        = with_file(path, [&](const ReadBytes& read, std::size_t) { result = import_plan(read, options); }))
        return std::move(*refusal);
    return result;
}

} // namespace kestrin::plan
