// Recovery copies: what one records and reads back, where it goes and under which name, which copies the
// next start finds; with the paths as URIs, the desktop's folders and the stamps that tell a changed file.
#include "planner/desktop_places.h"
#include "planner/file_stamp.h"
#include "planner/file_uri.h"
#include "planner/recovery.h"
#include "planner/recovery_writer.h"

#include "plan/plan_file.h"
#include "planner_fixture.h"
#include "scratch_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrin::planner {
namespace {

    namespace fs = std::filesystem;
    using kestrin::testing::file_text;
    using kestrin::testing::ScratchFolder;
    using kestrin::testing::write_text;

    void set_modified_seconds(const fs::path& path, std::time_t seconds)
    {
        // UTIME_OMIT leaves the access time as it is, so only the modification time is set, to
        // whole seconds.
        const timespec times[2] = { { 0, UTIME_OMIT }, { seconds, 0 } };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }

    // The default writer of the copies below: boot id, process id and start ticks. The liveness
    // predicate in the leftover test does not count it as running.
    const ProcessMark gone { "boot", 4'000'000, 17 };

    RecoveryCopy copy_of(std::optional<fs::path> file, std::int64_t time, ProcessMark writer = gone)
    {
        // The copy has no stamp. Its plan text holds an empty line of its own, so a reader that
        // took the first empty line after the header as the end of the plan would lose part of it.
        return RecoveryCopy { std::move(file), std::nullopt, time, std::move(writer),
            "{\n  \"kestrin_plan\": 1,\n\n  \"roots\": []\n}\n" };
    }

    TEST(Recovery, ACopyReadsBackAsWritten)
    {
        // The cases are: no file; a path with spaces, non-ASCII letters, % and #, which the header
        // must carry unambiguously; and a full stamp whose 64-bit value has its top bit set, with
        // an empty plan text.
        const RecoveryCopy cases[] = {
            copy_of(std::nullopt, 1'765'000'000),
            copy_of(fs::path("/home/李/规划 2026/%网络#1.kplan"), 1),
            RecoveryCopy { fs::path("/a.kplan"), FileStamp { 1234, 1'765'000'000'123'456'789, 0xfedc'ba98'7654'3210 },
                42, ProcessMark { "5b9d-boot", 77, 123456 }, "" },
        };
        for (const RecoveryCopy& copy : cases) {
            SCOPED_TRACE(recovery_text(copy));
            // A copy passes only if every field survives writing and reading.
            EXPECT_EQ(read_recovery_text(recovery_text(copy)), copy);
        }
    }

    TEST(Recovery, ATextThatIsNotAWholeCopyIsNone)
    {
        const std::string whole = recovery_text(copy_of(fs::path("/a.kplan"), 5));
        // The texts read as none are: empty, a plan with no header, a header cut before its empty
        // line, version 2, a file that is not a file URI, a time that is not a number, no time
        // line, and an unknown header line.
        const std::string cases[] = {
            "",
            "{\"kestrin_plan\": 1}",
            whole.substr(0, whole.find("\n\n")),
            "kestrin-recovery 2" + whole.substr(whole.find('\n')),
            "kestrin-recovery 1\nfile http://example.org/a\ntime 5\nprocess 1 2 -\n\n",
            "kestrin-recovery 1\nfile -\ntime soon\nprocess 1 2 -\n\n",
            "kestrin-recovery 1\nfile -\nprocess 1 2 -\n\n",
            "kestrin-recovery 1\nfile -\ntime 5\nprocess 1 2 -\ncolour red\n\n",
        };
        for (const std::string& text : cases) {
            SCOPED_TRACE(text);
            EXPECT_EQ(read_recovery_text(text), std::nullopt);
        }
    }

    TEST(Recovery, NamesAreStableForAFileAndApartForEachWindow)
    {
        // The name depends only on the path. The same path always gives the same name, and the
        // same file name in another folder gives a different name.
        EXPECT_EQ(recovery_name(fs::path("/home/a/plan.kplan")), recovery_name(fs::path("/home/a/plan.kplan")));
        EXPECT_NE(recovery_name(fs::path("/home/a/plan.kplan")), recovery_name(fs::path("/home/b/plan.kplan")));
        const ProcessMark process { "boot", 10, 20 };
        // A window without a file is named by its process mark and window number. Changing either
        // part gives another name, so two planners never share a copy.
        EXPECT_NE(recovery_name(process, 1), recovery_name(process, 2));
        EXPECT_NE(recovery_name(process, 1), recovery_name(ProcessMark { "boot", 11, 20 }, 1));
        // No slash in the name, so joining it to the folder cannot leave the folder.
        EXPECT_EQ(recovery_name(fs::path("/x")).find('/'), std::string::npos);
    }

    TEST(Recovery, WritesIntoAFolderItMakesForItsOwnerAlone)
    {
        ScratchFolder scratch;
        // None of state, kestrin or recovery exists yet. Writing creates all three.
        const fs::path folder = scratch.path() / "state" / "kestrin" / "recovery";
        const RecoveryCopy copy = copy_of(fs::path("/p.kplan"), 9);
        ASSERT_EQ(write_recovery(folder, "one.recovery", copy), std::nullopt);
        // The recovery folder is created with mode 0700.
        EXPECT_EQ(static_cast<unsigned>(fs::status(folder).permissions()) & 0777, 0700u);
        EXPECT_EQ(read_recovery_text(file_text(folder / "one.recovery")), copy);

        write_text(scratch.path() / "file", "");
        // A plain file stands where a folder is needed. write_recovery returns a reason instead of
        // throwing.
        const auto refused = write_recovery(scratch.path() / "file" / "recovery", "one.recovery", copy);
        ASSERT_TRUE(refused.has_value());
        EXPECT_NE(refused->find("无法建立文件夹"), std::string::npos) << *refused;
    }

    TEST(Recovery, RemovesOnlyACopyItWroteLast)
    {
        ScratchFolder scratch;
        const ProcessMark mine { "boot", 1, 1 };
        const ProcessMark other { "boot", 2, 2 };
        ASSERT_EQ(write_recovery(scratch.path(), "a.recovery", copy_of(std::nullopt, 1, mine)), std::nullopt);
        ASSERT_EQ(write_recovery(scratch.path(), "b.recovery", copy_of(std::nullopt, 1, other)), std::nullopt);
        // Only a.recovery, which mine wrote, is removed. b.recovery was written by other and
        // stays. A missing name is not an error.
        remove_recovery(scratch.path(), "a.recovery", mine);
        remove_recovery(scratch.path(), "b.recovery", mine);
        remove_recovery(scratch.path(), "missing.recovery", mine);
        EXPECT_FALSE(fs::exists(scratch.path() / "a.recovery"));
        EXPECT_TRUE(fs::exists(scratch.path() / "b.recovery"));
    }

    TEST(Recovery, FindsTheCopiesOfPlannersThatAreGoneNewestFirst)
    {
        ScratchFolder scratch;
        const ProcessMark running { "boot", 5, 5 };
        // old and new are written by gone at times 100 and 300, and live is written by running at
        // 200.
        ASSERT_EQ(write_recovery(scratch.path(), "old.recovery", copy_of(fs::path("/old.kplan"), 100)), std::nullopt);
        ASSERT_EQ(write_recovery(scratch.path(), "new.recovery", copy_of(std::nullopt, 300)), std::nullopt);
        ASSERT_EQ(write_recovery(scratch.path(), "live.recovery", copy_of(std::nullopt, 200, running)), std::nullopt);
        // broken.recovery is header only. notes.txt holds a whole copy but has the wrong suffix.
        // Both must be skipped.
        write_text(scratch.path() / "broken.recovery", "kestrin-recovery 1\n");
        write_text(scratch.path() / "notes.txt", recovery_text(copy_of(std::nullopt, 400)));

        const auto left
            = leftover_copies(scratch.path(), [&](const ProcessMark& process) { return process == running; });
        ASSERT_EQ(left.size(), 2u);
        // The leftovers are ordered by time written, so new at 300 comes first.
        EXPECT_EQ(left[0].path, scratch.path() / "new.recovery");
        EXPECT_EQ(left[1].path, scratch.path() / "old.recovery");
        EXPECT_EQ(left[1].copy.file, fs::path("/old.kplan"));
        // A missing folder gives an empty list.
        EXPECT_TRUE(leftover_copies(scratch.path() / "none", [](const ProcessMark&) { return false; }).empty());
    }

    TEST(Recovery, TellsARunningProcessFromOneThatIsGone)
    {
        // this_process gives the calling process's mark, which must run by definition.
        const auto self = this_process();
        ASSERT_TRUE(self.has_value());
        EXPECT_FALSE(self->boot_id.empty());
        EXPECT_TRUE(still_running(*self));
        // All three parts must match. The same process id with a different start or a different
        // boot counts as gone.
        EXPECT_FALSE(still_running(ProcessMark { self->boot_id, self->process_id, self->start_ticks + 1 }))
            << "the same id, another start: the id was reused";
        EXPECT_FALSE(still_running(ProcessMark { "another boot", self->process_id, self->start_ticks }));

        const pid_t child = ::fork();
        // The child exits at once. After waitpid reaps it, its id has no process.
        if (child == 0)
            ::_exit(0);
        const auto child_mark = ProcessMark { self->boot_id, child, 0 };
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_FALSE(still_running(child_mark));
    }

    TEST(RecoveryWriter, WritesTheNewestCopyAndRemovesInTheOrderAsked)
    {
        ScratchFolder scratch;
        std::vector<std::string> failures;
        {
            RecoveryWriter writer(
                scratch.path() / "recovery", [&failures](const std::string& reason) { failures.push_back(reason); });
            // Fifty writes to a.recovery are queued, and only the copy written at 50 may be on
            // disk after wait. b.recovery is written and then removed, in that order, so it must
            // not exist.
            for (std::int64_t time = 1; time <= 50; ++time)
                writer.write("a.recovery", copy_of(std::nullopt, time));
            writer.write("b.recovery", copy_of(std::nullopt, 7));
            writer.remove("b.recovery", gone);
            writer.wait();
            EXPECT_EQ(read_recovery_text(file_text(scratch.path() / "recovery" / "a.recovery"))->written_at, 50);
            EXPECT_FALSE(fs::exists(scratch.path() / "recovery" / "b.recovery"));
            // A plan's text made by the writer; asked before the writer ends, done before it is gone.
            const plan::Plan plan = testing::plan_of({ plan::AddRoot { testing::block("10.0.0.0/8") } });
            // The writer makes the text from plan. The block ends right after, and the copy is
            // read afterwards, so ending the writer must finish the queued write.
            writer.write("c.recovery", copy_of(std::nullopt, 8), plan);
        }
        EXPECT_EQ(read_recovery_text(file_text(scratch.path() / "recovery" / "c.recovery"))->plan_text,
            plan::plan_text(testing::plan_of({ plan::AddRoot { testing::block("10.0.0.0/8") } })));
        // The failure callback is called only on failure. None happened above.
        EXPECT_TRUE(failures.empty());

        write_text(scratch.path() / "file", "");
        // The recovery folder's path names a plain file. The failure reaches the callback, exactly
        // once, instead of being thrown.
        RecoveryWriter blocked(
            scratch.path() / "file", [&failures](const std::string& reason) { failures.push_back(reason); });
        blocked.write("a.recovery", copy_of(std::nullopt, 1));
        blocked.wait();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_NE(failures[0].find("无法建立文件夹"), std::string::npos) << failures[0];
    }

    TEST(FileUri, KeepsAPathsBytesThroughPercentEncoding)
    {
        // The cases are: a plain path; space, #, % and ? escaped; UTF-8 bytes escaped in
        // upper-case hex; and sub-delimiters left as they are. Each must turn back into the same
        // path.
        const std::pair<std::string, std::string> cases[] = {
            { "/home/a/plan.kplan", "file:///home/a/plan.kplan" },
            { "/tmp/a b#c%d?e", "file:///tmp/a%20b%23c%25d%3Fe" },
            { "/规划", "file:///%E8%A7%84%E5%88%92" },
            { "/x/(1)+$,&=@!~'*", "file:///x/(1)+$,&=@!~'*" },
        };
        for (const auto& [path, uri] : cases) {
            SCOPED_TRACE(path);
            EXPECT_EQ(file_uri(path), uri);
            EXPECT_EQ(path_of_file_uri(uri), fs::path(path));
        }
        // localhost as the host is accepted, and lower-case hex decodes to the same bytes.
        EXPECT_EQ(path_of_file_uri("file://localhost/etc/hosts"), fs::path("/etc/hosts"));
        EXPECT_EQ(path_of_file_uri("file:///a%e8%a7%84"), fs::path("/a规"));
        // Refused: another scheme, another host, a cut escape, a non-hex escape, an escaped NUL
        // byte, and no slashes.
        for (const char* uri : { "http://example.org/a", "file://server/share", "file:///a%2", "file:///a%zz",
                 "file:///a%00b", "file:relative" }) {
            SCOPED_TRACE(uri);
            EXPECT_EQ(path_of_file_uri(uri), std::nullopt);
        }
    }

    TEST(DesktopPlaces, FollowsTheEnvironmentOrTheDefaultsUnderHome)
    {
        // Absolute state and data folders are used as given, with kestrin/recovery and
        // recently-used.xbel added.
        const DesktopPlaces set = desktop_places("/state", "/data", "/home/a");
        EXPECT_EQ(recovery_folder(set), fs::path("/state/kestrin/recovery"));
        EXPECT_EQ(recent_files_path(set), fs::path("/data/recently-used.xbel"));
        // Unset, empty and relative values all fall back to .local/state and .local/share under
        // home.
        for (const std::optional<std::string_view> unset : { std::optional<std::string_view>(),
                 std::optional<std::string_view>(""), std::optional<std::string_view>("relative/state") }) {
            const DesktopPlaces places = desktop_places(unset, unset, "/home/a");
            EXPECT_EQ(recovery_folder(places), fs::path("/home/a/.local/state/kestrin/recovery"));
            EXPECT_EQ(recent_files_path(places), fs::path("/home/a/.local/share/recently-used.xbel"));
        }
    }

    TEST(FileStamp, AFileIsChangedWhenItsBytesAreNotTheOnesReadOrSaved)
    {
        ScratchFolder scratch;
        const fs::path path = scratch.path() / "plan.kplan";
        const plan::Plan plan = testing::plan_of({ plan::AddRoot { testing::block("10.0.0.0/16") } });
        const auto saved = save_stamped(plan, path);
        ASSERT_TRUE(std::holds_alternative<FileStamp>(saved)) << std::get<std::string>(saved);
        const FileStamp stamp = std::get<FileStamp>(saved);
        // The stamp's size is the size of the plan's text, which is the byte count written.
        EXPECT_EQ(stamp.size, plan::plan_text(plan).size());
        EXPECT_FALSE(changed_since(path, stamp));

        const auto read = read_stamped(path);
        ASSERT_TRUE(std::holds_alternative<StampedPlan>(read));
        EXPECT_EQ(std::get<StampedPlan>(read).stamp, stamp);
        EXPECT_EQ(std::get<StampedPlan>(read).plan, plan);

        // The same bytes written again, at another time: no change. Other bytes of the same size: a change.
        write_text(path, plan::plan_text(plan));
        // The bytes are the same but the modification time differs from the stamp. Not changed
        // means the bytes decide, not the time.
        set_modified_seconds(path, 1);
        EXPECT_FALSE(changed_since(path, stamp));
        std::string other = plan::plan_text(plan);
        // One digit is replaced by another, so the size stays the same and only the bytes can tell
        // the change.
        other[other.find("10.0.0.0")] = '9';
        write_text(path, other);
        set_modified_seconds(path, 1);
        EXPECT_TRUE(changed_since(path, stamp));
        fs::remove(path);
        // A file that is gone counts as changed.
        EXPECT_TRUE(changed_since(path, stamp));
    }

    TEST(FileStamp, ReadingSaysWhyAFileIsNoPlan)
    {
        ScratchFolder scratch;
        const fs::path path = scratch.path() / "bad.kplan";
        write_text(path, "{\n  \"kestrin_plan\": 2\n}\n");
        const auto read = read_stamped(path);
        ASSERT_TRUE(std::holds_alternative<std::string>(read));
        EXPECT_EQ(std::get<std::string>(read).rfind("无法打开“" + path.string() + "”：第 2 行", 0), 0u)
            << std::get<std::string>(read);
        // The reason fits on one line.
        EXPECT_EQ(std::get<std::string>(read).find('\n'), std::string::npos);
        const auto missing = read_stamped(scratch.path() / "missing.kplan");
        ASSERT_TRUE(std::holds_alternative<std::string>(missing));
        EXPECT_NE(std::get<std::string>(missing).find("无法打开"), std::string::npos);
    }

} // namespace
} // namespace kestrin::planner
