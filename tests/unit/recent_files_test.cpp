// The desktop's recent files: this program's entries read the newest first, a file recorded as opened with
// every other program's entry kept byte for byte, a file that cannot be read left alone; and the small XML
// tree under it.
#include "planner/recent_files.h"
#include "planner/xml_tree.h"

#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace kestrin::planner {
namespace {

    namespace fs = std::filesystem;
    using kestrin::testing::file_text;
    using kestrin::testing::ScratchFolder;
    using kestrin::testing::write_text;

    // The application entry each recording here uses. Its name "kestrin" is also the name files_of
    // passes to recent_files, so only bookmarks that carry an application of this name are listed.
    // Its exec already holds single quotes, which the writer escapes as &apos; inside the
    // attribute, as the first test expects.
    const RecentApplication kestrin_app { "kestrin", "'kestrin --planner %f'", "application/x-kestrin-plan" };

    // As GLib writes it, with two other programs' entries, one of them on a file this program opens too, and
    // a few things GLib itself would not write: a comment, single quotes, an entity, attributes over lines.
    const std::string desktop_file = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0"
      xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"
>
  <bookmark href="file:///home/a/notes.txt" added="2024-01-02T03:04:05.123456Z" modified="2024-01-02T03:04:05.123456Z" visited="2024-01-02T03:04:05.123456Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="text/plain"/>
        <bookmark:applications>
          <bookmark:application name="org.gnome.TextEditor" exec="&apos;gnome-text-editor %u&apos;" modified="2024-01-02T03:04:05.123456Z" count="3"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
  <!-- kept as it is -->
  <bookmark href='file:///home/a/%E8%A7%84%E5%88%92.kplan' added="2024-02-01T00:00:00Z"
            modified="2024-02-01T00:00:00Z" visited="2024-02-01T00:00:00Z">
    <info>
      <metadata owner="http://freedesktop.org">
        <mime:mime-type type="application/x-kestrin-plan"/>
        <bookmark:groups><bookmark:group>R&amp;D</bookmark:group></bookmark:groups>
        <bookmark:applications>
          <bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2024-02-01T00:00:00Z" count="1"/>
        </bookmark:applications>
      </metadata>
    </info>
  </bookmark>
</xbel>
)";

    // Lists this program's files in xbel, newest first. A refusal is added as a test failure with
    // its reason. std::get then throws on the refusal, and gtest reports that as a further
    // failure, so no comparison runs against an empty list.
    std::vector<RecentFile> files_of(std::string_view xbel, std::size_t count = recent_file_count)
    {
        // With the default count, twelve recorded files list as ten, as the test of the last ten
        // shows.
        auto files = recent_files(xbel, "kestrin", count);
        if (auto* refusal = std::get_if<XbelRefusal>(&files))
            ADD_FAILURE() << refusal->reason;
        return std::get<std::vector<RecentFile>>(files);
    }

    // Records file as opened by kestrin_app at time, in seconds since the epoch, and returns the
    // new text. On a refusal it fails the test and returns an empty string. An empty string is
    // also how the first test starts a file from nothing.
    std::string recorded(std::string_view xbel, const fs::path& file, std::int64_t time)
    {
        auto text = with_recent_file(xbel, kestrin_app, file, time);
        if (auto* refusal = std::get_if<XbelRefusal>(&text)) {
            ADD_FAILURE() << refusal->reason;
            return {};
        }
        return std::get<std::string>(text);
    }

    // The text of the element that starts at `from`, through its closing tag `end`.
    std::string element_at(const std::string& text, std::string_view from, std::string_view end)
    {
        // A missing start yields an empty string. Callers that need the element check for that, so
        // a search for "" cannot pass by matching everywhere.
        const auto start = text.find(from);
        if (start == std::string::npos)
            return {};
        // The search for end starts at start, so the first closing tag after the start tag ends
        // the element. For the bookmarks here, which hold no bookmark inside them, that is the
        // element's own closing tag. The length runs through the last byte of end.
        return text.substr(start, text.find(end, start) + end.size() - start);
    }

    // An empty text means there is no file yet, and recording builds a whole document. The space
    // in the path becomes %20 in the href. The same 1'765'612'800 seconds is written both as the
    // bookmark's added time and as the application's modified time. Reading the result with
    // xml::read shows that it is well-formed.
    TEST(RecentFiles, ANewFileHoldsTheFileAsOpenedByThisProgram)
    {
        const std::string text = recorded("", "/home/a/plan 1.kplan", 1'765'612'800);
        EXPECT_EQ(files_of(text), (std::vector<RecentFile> { { "/home/a/plan 1.kplan", 1'765'612'800 } }));
        EXPECT_NE(text.find(R"(<bookmark href="file:///home/a/plan%201.kplan" added="2025-12-13T08:00:00Z")"),
            std::string::npos)
            << text;
        EXPECT_NE(text.find(R"(<mime:mime-type type="application/x-kestrin-plan"/>)"), std::string::npos);
        EXPECT_NE(text.find(R"(<bookmark:application name="kestrin" exec="&apos;kestrin --planner %f&apos;" )"
                            R"(modified="2025-12-13T08:00:00Z" count="1"/>)"),
            std::string::npos);
        EXPECT_TRUE(std::holds_alternative<xml::Document>(xml::read(text)));
    }

    TEST(RecentFiles, KeepsEveryOtherProgramsEntryByteForByte)
    {
        // The path is the one that the second bookmark's href encodes, so this recording joins an
        // existing bookmark that gedit already holds instead of adding a new one.
        const std::string text = recorded(desktop_file, "/home/a/规划.kplan", 1'765'612'800);
        // Another program's bookmark, the comment, and the other program's part of the shared bookmark.
        const std::string notes
            = element_at(desktop_file, "<bookmark href=\"file:///home/a/notes.txt\"", "</bookmark>");
        // An empty notes would be found in any text and pass without checking anything.
        ASSERT_FALSE(notes.empty());
        EXPECT_NE(text.find(notes), std::string::npos) << text;
        // The leading spaces and the newline are part of the match, so the whitespace between
        // elements is kept along with the comment.
        EXPECT_NE(text.find("  <!-- kept as it is -->\n"), std::string::npos);
        EXPECT_NE(text.find(R"(<bookmark:groups><bookmark:group>R&amp;D</bookmark:group></bookmark:groups>)"),
            std::string::npos);
        EXPECT_NE(
            text.find(
                R"(<bookmark:application name="gedit" exec="&apos;gedit %u&apos;" modified="2024-02-01T00:00:00Z" count="1"/>)"),
            std::string::npos);
        // The shared bookmark now also names this program, and was visited now.
        const std::string shared = element_at(text, "<bookmark href=\"file:///home/a/%E8%A7%84", "</bookmark>");
        // Recording moves the shared bookmark's visited time to the new time, while gedit's own
        // modified stamp, checked above, keeps its old value.
        EXPECT_NE(shared.find(R"(visited="2025-12-13T08:00:00Z")"), std::string::npos) << shared;
        EXPECT_NE(shared.find(R"(<bookmark:application name="kestrin")"), std::string::npos) << shared;
        // The listed time comes from this program's application entry, not from the bookmark's
        // added time, which stays as it was.
        EXPECT_EQ(files_of(text), (std::vector<RecentFile> { { "/home/a/规划.kplan", 1'765'612'800 } }));
        // What is not this program's stays out of its list.
        EXPECT_TRUE(files_of(desktop_file).empty());
        // The head of the file is as it was.
        EXPECT_EQ(
            text.substr(0, desktop_file.find("  <bookmark")), desktop_file.substr(0, desktop_file.find("  <bookmark")));
    }

    TEST(RecentFiles, OpeningAgainCountsAndMovesTheFileFirst)
    {
        // Files a, b and then a again are recorded at 100, 200 and 300 seconds.
        std::string text = recorded(desktop_file, "/p/a.kplan", 100);
        text = recorded(text, "/p/b.kplan", 200);
        text = recorded(text, "/p/a.kplan", 300);
        // The list is ordered by each file's own stamp, so a at 300 comes before b at 200.
        EXPECT_EQ(files_of(text), (std::vector<RecentFile> { { "/p/a.kplan", 300 }, { "/p/b.kplan", 200 } }));
        // The second opening of a raises its count from 1 to 2 and sets modified to 300 seconds,
        // which is written as five minutes past the epoch.
        EXPECT_NE(text.find(R"(modified="1970-01-01T00:05:00Z" count="2"/>)"), std::string::npos) << text;
        // find and rfind return the same position only when the href appears once, so the second
        // opening reused the bookmark.
        EXPECT_EQ(text.find("file:///p/a.kplan"), text.rfind("file:///p/a.kplan")) << "one entry a file";
    }

    TEST(RecentFiles, ListsTheLastTenOfThisProgram)
    {
        std::string text;
        // Files 0 to 11 are recorded at 1000 to 1011, so a larger number means a newer file.
        for (int i = 0; i < 12; ++i)
            text = recorded(text, "/p/" + std::to_string(i) + ".kplan", 1000 + i);
        const std::vector<RecentFile> files = files_of(text);
        ASSERT_EQ(files.size(), 10u);
        EXPECT_EQ(files.front().path, "/p/11.kplan");
        // Newest first, the ten kept run from 11 down to 2. Files 0 and 1, the oldest, drop out.
        EXPECT_EQ(files.back().path, "/p/2.kplan");
        EXPECT_EQ(files_of(text, 3).size(), 3u);
    }

    // This application entry has a timestamp attribute in seconds and no modified attribute, and
    // it still lists with 1200. The text declares only the bookmark namespace. Recording into it
    // must therefore also declare the mime namespace before writing a mime-type element, or the
    // result would not read as XML.
    TEST(RecentFiles, ReadsTheOlderTimestampOfAnApplication)
    {
        const std::string older = R"(<?xml version="1.0"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks">
  <bookmark href="file:///old.kplan"><info><metadata owner="http://freedesktop.org"><bookmark:applications>
    <bookmark:application name="kestrin" exec="kestrin" timestamp="1200" count="1"/>
  </bookmark:applications></metadata></info></bookmark>
</xbel>)";
        EXPECT_EQ(files_of(older), (std::vector<RecentFile> { { "/old.kplan", 1200 } }));
        const std::string text = recorded(older, "/old.kplan", 5000);
        EXPECT_EQ(files_of(text), (std::vector<RecentFile> { { "/old.kplan", 5000 } }));
        EXPECT_NE(text.find("xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\""), std::string::npos)
            << "the namespace the new mime-type needs is declared";
        EXPECT_TRUE(std::holds_alternative<xml::Document>(xml::read(text)));
    }

    TEST(RecentFiles, RefusesWhatIsNotXbelAndLeavesItsFileAlone)
    {
        const std::pair<std::string, std::string> cases[] = {
            { "<xbel><bookmark href=\"file:///a\"></xbel>", "第 1 行" },
            { "<?xml version=\"1.0\"?>\n<xbel>\n<bookmark href=\"a&b\"/></xbel>", "第 3 行" },
            { "<rss version=\"2.0\"></rss>", "不是 XBEL" },
            { "<xbel></xbel><xbel></xbel>", "根元素之后" },
            { std::string(5000, '<'), "" },
        };
        for (const auto& [text, said] : cases) {
            // The trace keeps the first 60 characters, so the 5000-character case stays readable.
            SCOPED_TRACE(text.substr(0, 60));
            const auto refused = with_recent_file(text, kestrin_app, "/a.kplan", 1);
            ASSERT_TRUE(std::holds_alternative<XbelRefusal>(refused));
            EXPECT_NE(std::get<XbelRefusal>(refused).reason.find(said), std::string::npos)
                << std::get<XbelRefusal>(refused).reason;
            // Listing refuses the same texts, so the program never offers files read from a
            // document it could not parse.
            EXPECT_TRUE(std::holds_alternative<XbelRefusal>(recent_files(text, "kestrin", 10)));
        }

        ScratchFolder scratch;
        const fs::path path = scratch.path() / "recently-used.xbel";
        write_text(path, cases[0].first);
        // On disk a refusal comes back as a reason, has_value. The file's bytes must then be
        // exactly what they were before.
        EXPECT_TRUE(record_recent_file(path, kestrin_app, "/a.kplan", 1).has_value());
        EXPECT_EQ(file_text(path), cases[0].first);
    }

    TEST(RecentFiles, TheFileIsMadeForItsOwnerAndKeepsItsModeAfter)
    {
        ScratchFolder scratch;
        const fs::path path = scratch.path() / "share" / "recently-used.xbel";
        // The share folder does not exist yet. Reading a missing file gives an empty list, not a
        // refusal.
        EXPECT_TRUE(std::get<std::vector<RecentFile>>(read_recent_files(path, "kestrin", 10)).empty());
        // Recording creates the missing folder and the file.
        ASSERT_EQ(record_recent_file(path, kestrin_app, "/a.kplan", 1), std::nullopt);
        // Masking with 0777 keeps only the read, write and execute bits of owner, group and
        // others. A new file gets 0600.
        EXPECT_EQ(static_cast<unsigned>(fs::status(path).permissions()) & 0777, 0600u);
        fs::permissions(path, fs::perms(0640));
        ASSERT_EQ(record_recent_file(path, kestrin_app, "/b.kplan", 2), std::nullopt);
        // After the mode is changed by hand to 0640, a later recording keeps 0640 instead of going
        // back to 0600.
        EXPECT_EQ(static_cast<unsigned>(fs::status(path).permissions()) & 0777, 0640u);
        EXPECT_EQ(std::get<std::vector<RecentFile>>(read_recent_files(path, "kestrin", 10)).size(), 2u);
    }

    TEST(RecentFiles, TimesReadAndWriteAsIso8601InUtc)
    {
        // The cases include the epoch, a leap day, and a time at the last second of a day, so each
        // must convert both ways.
        const std::pair<std::int64_t, std::string> cases[] = {
            { 0, "1970-01-01T00:00:00Z" },
            { 951'782'400, "2000-02-29T00:00:00Z" },
            { 1'765'612'800, "2025-12-13T08:00:00Z" },
            { 4'102'444'799, "2099-12-31T23:59:59Z" },
        };
        for (const auto& [time, text] : cases) {
            EXPECT_EQ(iso8601(time), text);
            EXPECT_EQ(read_iso8601(text), time);
        }
        // Fractional seconds are accepted on reading and dropped. The .123456 leaves the
        // whole-second result unchanged.
        EXPECT_EQ(read_iso8601("2024-02-29T12:34:56.123456Z"), 1'709'210'096);
        // The refused texts are: empty, a date with no time, a time with no Z, month 13, a dot
        // with no digits, an offset instead of Z, and a space instead of T.
        for (const char* bad : { "", "2024-02-29", "2024-02-29T12:34:56", "2024-13-01T00:00:00Z",
                 "2024-02-29T12:34:56.Z", "2024-02-29T12:34:56+01:00", "2024-02-29 12:34:56Z" }) {
            SCOPED_TRACE(bad);
            EXPECT_EQ(read_iso8601(bad), std::nullopt);
        }
    }

    TEST(XmlTree, ReadsWhatTheDesktopsFilesHoldAndWritesItBackUnchanged)
    {
        // The text holds a byte order mark, a DOCTYPE with an internal subset, a default and a
        // prefixed namespace, and a single-quoted attribute with hex and decimal character
        // references and &lt;. It also holds text with an entity, CDATA, a comment, a processing
        // instruction, an empty element and a comment after the root.
        const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE xbel [ <!ENTITY x \"y\"> ]>\n"
                                 "<a xmlns=\"urn:d\" xmlns:p=\"urn:p\" q='&#x4E2D;&#25991;&lt;'>"
                                 "<p:b>t&amp;u<![CDATA[<raw>]]></p:b><!-- c --><?pi x?><c/></a>\n<!-- end -->\n";
        auto read = xml::read(text);
        ASSERT_TRUE(std::holds_alternative<xml::Document>(read)) << std::get<std::string>(read);
        auto& document = std::get<xml::Document>(read);
        // Nothing has changed yet, so writing must give back every byte, the byte order mark and
        // the text after the root included.
        EXPECT_EQ(xml::write(document), text);
        xml::Element& root = *document.root;
        EXPECT_EQ(root.namespace_uri, "urn:d");
        // The attribute reads with its references and &lt; decoded, not as the escaped bytes.
        EXPECT_EQ(*root.attribute("q"), "中文<");
        // elements matches by namespace URI, not by prefix. p:b is found under urn:p, and the
        // unprefixed c is found under the default urn:d.
        const auto bs = root.elements("urn:p", "b");
        ASSERT_EQ(bs.size(), 1u);
        // Text and CDATA come as separate Raw children, each holding its decoded value.
        EXPECT_EQ(std::get<xml::Raw>(bs[0]->children[0]).value, "t&u");
        EXPECT_EQ(std::get<xml::Raw>(bs[0]->children[1]).value, "<raw>");
        EXPECT_EQ(root.elements("urn:d", "c").size(), 1u);

        // A changed attribute rewrites that start tag alone; the children keep their bytes.
        bs[0]->set_attribute("n", "\"1\" & 2");
        // Root is marked changed as well. Even so, its start tag is written in its original bytes
        // with single quotes. The start tag of b, which was rebuilt, uses double quotes and
        // escapes the quote and the ampersand.
        root.changed = true;
        EXPECT_EQ(xml::write(document),
            "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE xbel [ <!ENTITY x \"y\"> ]>\n"
            "<a xmlns=\"urn:d\" xmlns:p=\"urn:p\" q='&#x4E2D;&#25991;&lt;'>"
            "<p:b n=\"&quot;1&quot; &amp; 2\">t&amp;u<![CDATA[<raw>]]></p:b><!-- c --><?pi x?><c/></a>\n<!-- end "
            "-->\n");
    }

    TEST(XmlTree, RefusesWhatIsNotWellFormedWithItsLine)
    {
        const std::pair<std::string, std::string> cases[] = {
            { "", "没有根元素" },
            { "<a>\n<b>\n</a>", "第 3 行" },
            { "<a b=c/>", "引号" },
            { "<a b=\"<\"/>", "“<”" },
            { "<a>&nbsp;</a>", "未知的实体" },
            { "<a>&#xD800;</a>", "字符引用无效" },
            { "<a><!-- </a>", "注释没有结束" },
            { "<a>", "没有结束" },
            { "<a/>x", "根元素之后" },
        };
        for (const auto& [text, said] : cases) {
            SCOPED_TRACE(text);
            const auto read = xml::read(text);
            ASSERT_TRUE(std::holds_alternative<std::string>(read));
            EXPECT_NE(std::get<std::string>(read).find(said), std::string::npos) << std::get<std::string>(read);
        }
        std::string deep;
        // A hundred nested open tags with no closing tags are refused for their depth, not for the
        // missing ends.
        for (int i = 0; i < 100; ++i)
            deep += "<a>";
        // std::get throws if the read succeeded, and gtest reports that as a failure.
        EXPECT_NE(std::get<std::string>(xml::read(deep)).find("嵌套太深"), std::string::npos);
    }

} // namespace
} // namespace kestrin::planner
