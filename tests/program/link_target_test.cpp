// The program's own path is read through a symbolic link (/proc/self/exe): a target of any length comes back
// whole, never cut at a buffer's end, and a link that cannot be read gives nothing.
#include "program/link_target.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

TEST(LinkTarget, ReadsATargetOfAnyLengthWhole)
{
    char folder[] = "/tmp/kestrin-link-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string link = std::string(folder) + "/link";
    // Around the first buffer's size, and the longest target a link may hold (PATH_MAX less its NUL).
    for (const std::size_t length : { 1, 255, 256, 257, 511, 512, 3000, 4095 }) {
        SCOPED_TRACE(length);
        std::string target = "/";
        while (target.size() < length)
            target += std::string("abcdefghij/").substr(0, length - target.size());
        std::filesystem::remove(link);
        ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
        EXPECT_EQ(kestrin::link_target(link.c_str()), target);
    }
    EXPECT_EQ(kestrin::link_target((std::string(folder) + "/none").c_str()), std::nullopt);
    EXPECT_EQ(kestrin::link_target(folder), std::nullopt);
    std::filesystem::remove_all(folder);

    const auto own = kestrin::link_target("/proc/self/exe");
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(std::filesystem::path(*own), std::filesystem::canonical("/proc/self/exe"));
}
