// The planner's export: the rows of --plan (plan/plan_rows.h) as CSV with a byte-order mark, JSON Lines and
// the text table.
#include "planner/plan_export.h"

#include "planner_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrin::planner {
namespace {

    using testing::block;

    // Two roots: an IPv4 /24 with a named leaf, an unnamed parent (not written) and two free leaves, and an
    // IPv6 /48 that is one named leaf.
    plan::Plan two_roots()
    {
        // testing::plan_of applies these edits in order. The note goes on the root, the name and
        // colour on the lower /25, and dividing the upper /25 leaves two free /26s.
        return testing::plan_of({
            plan::AddRoot { block("10.0.0.0/24") },
            plan::Divide { block("10.0.0.0/24") },
            plan::Divide { block("10.0.0.128/25") },
            plan::SetName { block("10.0.0.0/25"), "办公" },
            plan::SetColour { block("10.0.0.0/25"), plan::NamedColour::blue },
            plan::SetNote { block("10.0.0.0/24"), "一楼\n二楼" },
            plan::AddRoot { block("2001:db8::/48") },
            plan::SetName { block("2001:db8::/48"), "IPv6" },
        });
    }

    // The sink appends every piece and returns true to ask for more. write_export's own result
    // must also be true for a complete export.
    std::string exported(const plan::Plan& plan, ExportFormat format)
    {
        std::string out;
        EXPECT_TRUE(write_export(plan, format, [&out](std::string_view bytes) {
            out += bytes;
            return true;
        }));
        return out;
    }

    TEST(PlanExport, JsonLinesHoldEveryKeyOfTheWrittenRows)
    {
        // The root row sums its leaves. Its usable 250 is 126 + 62 + 62, allocated 128 is the
        // named /25, free_addresses 128 is the two /26s, and largest_free is the lower of the
        // equal /26s. The /26s sit at depth 2 under the unwritten /25. The IPv6 /48 holds 2^80
        // addresses, written as decimal strings where IPv4 counts are numbers.
        const std::string expected
            = R"({"cidr":"10.0.0.0/24","depth":0,"kind":"root","name":null,"colour":null,"first_host":null,"last_host":null,"broadcast":"10.0.0.255","addresses":256,"usable":250,"free":false,"note":"一楼\n二楼","allocated":128,"free_addresses":128,"largest_free":"10.0.0.128/26"})"
              "\n"
              R"({"cidr":"10.0.0.0/25","depth":1,"kind":"leaf","name":"办公","colour":"blue","first_host":"10.0.0.1","last_host":"10.0.0.126","broadcast":"10.0.0.127","addresses":128,"usable":126,"free":false,"note":null,"allocated":null,"free_addresses":null,"largest_free":null})"
              "\n"
              R"({"cidr":"10.0.0.128/26","depth":2,"kind":"leaf","name":null,"colour":null,"first_host":"10.0.0.129","last_host":"10.0.0.190","broadcast":"10.0.0.191","addresses":64,"usable":62,"free":true,"note":null,"allocated":null,"free_addresses":null,"largest_free":null})"
              "\n"
              R"({"cidr":"10.0.0.192/26","depth":2,"kind":"leaf","name":null,"colour":null,"first_host":"10.0.0.193","last_host":"10.0.0.254","broadcast":"10.0.0.255","addresses":64,"usable":62,"free":true,"note":null,"allocated":null,"free_addresses":null,"largest_free":null})"
              "\n"
              R"({"cidr":"2001:db8::/48","depth":0,"kind":"root","name":"IPv6","colour":null,"first_host":null,"last_host":null,"broadcast":null,"addresses":"1208925819614629174706176","usable":"1208925819614629174706175","free":false,"note":null,"allocated":"1208925819614629174706176","free_addresses":"0","largest_free":null})"
              "\n";
        EXPECT_EQ(exported(two_roots(), ExportFormat::json_lines), expected);
    }

    TEST(PlanExport, CsvStartsWithAByteOrderMarkAndQuotesLineBreaks)
    {
        // A UTF-8 byte-order mark, then the heading, with CRLF ending each record.
        const std::string csv = exported(two_roots(), ExportFormat::csv);
        const std::string heading = "\xEF\xBB\xBF"
                                    "cidr,depth,kind,name,colour,first_host,last_host,broadcast,addresses,usable,free,"
                                    "note,allocated,free_addresses,largest_free\r\n";
        ASSERT_EQ(csv.substr(0, heading.size()), heading);
        const std::string rest = csv.substr(heading.size());
        // Empty fields stand for nulls. The note keeps its bare line break inside quotes, so it
        // does not end the record.
        EXPECT_EQ(rest.substr(0, rest.find("\r\n10.0.0.0/25")),
            "10.0.0.0/24,0,root,,,,,10.0.0.255,256,250,false,\"一楼\n二楼\",128,128,10.0.0.128/26");
        EXPECT_NE(rest.find("\r\n10.0.0.128/26,2,leaf,,,10.0.0.129,10.0.0.190,10.0.0.191,64,62,true,,,,\r\n"),
            std::string::npos);
        // Six CRLF record ends plus the note's own break make seven newlines.
        EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 7) << "a heading, five rows and the note's line break";
    }

    TEST(PlanExport, TextTableGivesEachFamilyItsHeadingAndOneLineARow)
    {
        const std::string text = exported(two_roots(), ExportFormat::text);
        std::vector<std::string> lines;
        // Split into lines, so row positions can be checked: a heading, four IPv4 rows, a blank
        // line, then the IPv6 heading and row.
        for (std::size_t at = 0; at < text.size();) {
            const auto end = text.find('\n', at);
            lines.push_back(text.substr(at, end - at));
            at = end + 1;
        }
        ASSERT_EQ(lines.size(), 8u) << text;
        EXPECT_EQ(lines[0].rfind("子网", 0), 0u);
        EXPECT_EQ(lines[1].rfind("10.0.0.0/24", 0), 0u);
        // The note's line break becomes a space in the table.
        EXPECT_NE(lines[1].find("一楼 二楼"), std::string::npos) << "the note on one line";
        EXPECT_NE(lines[1].find("网络"), std::string::npos);
        EXPECT_EQ(lines[5], "");
        EXPECT_EQ(lines[6].rfind("子网", 0), 0u);
        EXPECT_EQ(lines[7].rfind("2001:db8::/48", 0), 0u);
        EXPECT_GT(lines[6].size(), lines[0].size()) << "IPv6 columns are wider";
    }

    TEST(PlanExport, AnEmptyPlanHasItsHeadingsAlone)
    {
        const plan::Plan empty;
        EXPECT_EQ(exported(empty, ExportFormat::json_lines), "");
        // substr(3, 5) steps over the three-byte mark to the start of the heading.
        EXPECT_EQ(exported(empty, ExportFormat::csv).substr(3, 5), "cidr,");
        EXPECT_EQ(exported(empty, ExportFormat::text).rfind("子网", 0), 0u);
    }

    TEST(PlanExport, WritesInPiecesAndStopsWhenTheWriterRefuses)
    {
        // A /16 divided to /28 gives 4096 leaves; with the root's row, 4097 JSON lines.
        plan::Plan plan
            = testing::plan_of({ plan::AddRoot { block("10.0.0.0/16") }, plan::DivideTo { block("10.0.0.0/16"), 28 } });
        std::vector<std::size_t> pieces;
        std::string whole;
        ASSERT_TRUE(write_export(plan, ExportFormat::json_lines, [&](std::string_view bytes) {
            pieces.push_back(bytes.size());
            whole += bytes;
            return true;
        }));
        ASSERT_GT(pieces.size(), 2u);
        // Every piece but the last stays under file_piece + 1024 bytes. The output is handed over
        // in bounded pieces, not as one string.
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
            EXPECT_LT(pieces[i], plan::file_piece + 1024);
        EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), 4097);

        int calls = 0;
        // A writer that refuses is called once. write_export stops there and returns false.
        EXPECT_FALSE(write_export(plan, ExportFormat::csv, [&calls](std::string_view) {
            ++calls;
            return false;
        }));
        EXPECT_EQ(calls, 1);
    }

    TEST(PlanExport, FormatFollowsTheFileNamesExtension)
    {
        // The extension is matched without regard to case. A name with no extension, like "csv",
        // gives none.
        EXPECT_EQ(export_format_of("plan.CSV"), ExportFormat::csv);
        EXPECT_EQ(export_format_of("/tmp/a.jsonl"), ExportFormat::json_lines);
        EXPECT_EQ(export_format_of("a.json"), ExportFormat::json_lines);
        EXPECT_EQ(export_format_of("a.txt"), ExportFormat::text);
        EXPECT_EQ(export_format_of("a.kplan"), std::nullopt);
        EXPECT_EQ(export_format_of("csv"), std::nullopt);
    }

} // namespace
} // namespace kestrin::planner
