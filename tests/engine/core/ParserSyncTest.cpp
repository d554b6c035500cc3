// A save reaches the disk before it takes the slot's name: the file is synced before the rename and its
// folder after it. The program's own fsync and rename stand in front of the C library's (they are found
// first when the engine library resolves them) and note each call before passing it on.

#include "core/Parser.h"

#include <filesystem>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <limits.h>
#include <stdio.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace
{
std::vector<std::string> sCalls;
bool sRecording = false;

std::string PathOfDescriptor(int descriptor)
{
    char target[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), target, sizeof(target) - 1);
    return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : std::string("?");
}
} // namespace

extern "C" int fsync(int descriptor)
{
    using Fn = int (*)(int);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fsync"));
    if (sRecording)
        sCalls.push_back("fsync " + PathOfDescriptor(descriptor));
    return real(descriptor);
}

extern "C" int rename(const char* from, const char* to) noexcept
{
    using Fn = int (*)(const char*, const char*);
    static const Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "rename"));
    if (sRecording)
        sCalls.push_back(std::string("rename ") + from + " " + to);
    return real(from, to);
}

TEST(ParserSyncTest, SaveSyncsTheFileBeforeTheRenameAndTheFolderAfter)
{
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::canonical(fs::temp_directory_path()) / ("larkspur_parser_sync_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string slot = (folder / "Saved_Slot1.kvs").string();

    sCalls.clear();
    sRecording = true;
    const bool saved = Parser::SaveToFile(slot, Json::Value("progress"), true);
    sRecording = false;
    fs::remove_all(folder);

    EXPECT_TRUE(saved);
    const std::vector<std::string> expected = {
        "fsync " + slot + ".tmp",
        "rename " + slot + ".tmp " + slot,
        "fsync " + folder.string(),
    };
    EXPECT_EQ(sCalls, expected);
}
