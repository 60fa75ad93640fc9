/*
 * Turns a plan into its canonical JSON text and back. Reading pulls bytes from a ReadBytes
 * callback, file_piece at a time, into a JsonReader that fills a PlanDocument. A refusal from the
 * reader's finish is returned before the document's own finish builds the plan or says why not.
 * Writing walks each root in turn with Plan::visit and builds the text in one string, handing it
 * to WriteBytes whenever it reaches file_piece bytes, so only about one piece is held at once.
 * plan_text and save_plan are write_plan with a collecting writer and an atomic-file writer.
 */
#include "plan/plan_file.h"

#include "cidr/block_text.h"
#include "plan/json_reader.h"
#include "plan/plan_document.h"
#include "text/json_line.h"

#include <memory>

namespace kestrin::plan {

namespace {

    // Writes one block object with its keys in a fixed order: cidr always, then name, colour and
    // note, each only when set. Name and note are escaped by append_json_string; the colour's text
    // goes between quotes as it stands.
    template<cidr::Family F> void append_listed(std::string& out, cidr::Block<F> block, const Labels& labels)
    {
        out += "{ \"cidr\": \"";
        cidr::append_block(out, block);
        out += '"';
        if (labels.named()) {
            out += ", \"name\": ";
            append_json_string(out, labels.name);
        }
        if (labels.colour) {
            out += ", \"colour\": \"";
            out += labels.colour->text();
            out += '"';
        }
        if (!labels.note.empty()) {
            out += ", \"note\": ";
            append_json_string(out, labels.note);
        }
        out += " }";
    }

} // namespace

ReadResult read_plan(const ReadBytes& read)
{
    detail::PlanDocument document;
    detail::JsonReader reader(document);
    // One heap buffer of file_piece bytes is reused for every read.
    const auto buffer = std::make_unique<char[]>(file_piece);
    for (;;) {
        const std::size_t count = read(buffer.get(), file_piece);
        // A read of zero bytes ends the input; add returning false stops reading early, and finish
        // then decides what the text was.
        if (count == 0 || !reader.add({ buffer.get(), count }))
            break;
    }
    if (auto refusal = reader.finish())
        return std::move(*refusal);
    return document.finish();
}

ReadResult read_plan_text(std::string_view text)
{
    return read_plan(read_text(text));
}

ReadResult read_plan_file(const std::filesystem::path& path)
{
    ReadResult result;
    // with_file opens the file and hands the callback its reader; result is set inside the
    // callback, and a refusal from with_file is returned in its place.
    if (auto refusal = with_file(path, [&](const ReadBytes& read, std::size_t) { result = read_plan(read); }))
        return std::move(*refusal);
    return result;
}

bool write_plan(const Plan& plan, const WriteBytes& write)
{
    std::string out;
    // Room for a full piece plus slack, so the block that pushes out past file_piece before the
    // flush seldom reallocates.
    out.reserve(file_piece + 4096);
    bool ok = true;
    // Once a write is refused, ok stays false and later pieces are dropped, but out is still
    // cleared so memory stays bounded.
    const auto flush = [&] {
        if (ok && !out.empty())
            ok = write(out);
        out.clear();
    };

    out += "{\n  \"kestrin_plan\": 1,\n  \"title\": ";
    append_json_string(out, plan.title());
    out += ",\n  \"reservation\": \"";
    out += file_name(plan.reservation());
    out += "\",\n  \"roots\": [";
    for (std::size_t place = 0; place < plan.root_count(); ++place) {
        const NodeId root = plan.root(place);
        out += place == 0 ? "\n    { \"network\": \"" : ",\n    { \"network\": \"";
        bool first_block = true;
        // visit yields the root at depth 0 first, then its blocks in preorder; the root's network
        // and the opening of its blocks array are written on that first call.
        plan.visit(root, [&](const auto& visited) {
            if (visited.depth == 0) {
                cidr::append_block(out, visited.block);
                // A root that is one leaf takes one line; any other lists its blocks one a line below.
                if (plan.is_leaf(root)) {
                    out += "\", \"blocks\": [ ";
                    append_listed(out, visited.block, visited.labels);
                    out += " ] }";
                    return;
                }
                out += "\",\n      \"blocks\": [";
                // An unlabelled root parent is not listed among its own blocks; a labelled one is
                // listed first.
                if (visited.labels.empty())
                    return;
            } else if (visited.kind != NodeKind::leaf && visited.labels.empty()) {
                // Below the root, unlabelled parents are left out; every leaf is written.
                return;
            }
            out += first_block ? "\n        " : ",\n        ";
            first_block = false;
            append_listed(out, visited.block, visited.labels);
            // Flushes only between blocks, so no line is split across pieces and every piece but
            // the last holds at least file_piece bytes.
            if (out.size() >= file_piece)
                flush();
        });
        // A leaf root already closed its array and object on its one line.
        if (!plan.is_leaf(root))
            out += "\n      ] }";
    }
    // An empty plan ends as "roots": [] with nothing between the brackets.
    out += plan.root_count() == 0 ? "]\n}\n" : "\n  ]\n}\n";
    flush();
    return ok;
}

std::string plan_text(const Plan& plan)
{
    std::string text;
    // The writer never refuses, so every piece lands in text and write_plan's result can be
    // ignored.
    write_plan(plan, [&text](std::string_view piece) {
        text += piece;
        return true;
    });
    return text;
}

std::optional<std::string> save_plan(const Plan& plan, const std::filesystem::path& path)
{
    return save_atomically(path, [&plan](const WriteBytes& write) { return write_plan(plan, write); });
}

} // namespace kestrin::plan
