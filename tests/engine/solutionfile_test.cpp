#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "../file_checks.h"
#include "boards.h"

namespace {


std::string TempPath(const char* name) {
    return (::testing::TempDir() + "/quintaro_" + std::to_string(getpid()) + "_" + name);
}

TEST(SolutionFile, CharactersFollowPieceNumbers) {
    const std::pair<int, char> cases[] = {{-1, ' '}, {0, '*'}, {1, 'b'}, {9, 'j'}, {12, 'm'}, {13, '*'}, {-2, '*'}};
    for (auto [value, ch] : cases) EXPECT_EQ(CellChar(value), ch) << value;
}

// A block is 17 + digits + H * (W + 2) bytes, CR LF everywhere, trailing
// blanks kept.
TEST(SolutionFile, BlocksAreWrittenWithCrLfAndKeepBlanks) {
    InitPieces();
    SetBoard({"X.X", "...", "X.X"});
    const int cells[] = {2, 31, 32, 33, 62};
    for (int c : cells) BoardCells[c] = 5;
    const std::string path = TempPath("block.txt");
    TextFile file;
    std::string reason;
    ASSERT_TRUE(file.Rewrite(path, reason)) << reason;
    WriteSolutionBlock(file, 1);
    WriteSolutionBlock(file, 12);
    file.Close();
    const std::string text = file_checks::Read(path);
    EXPECT_EQ(text, "Solution 1:\r\n f \r\nfff\r\n f \r\n---\r\nSolution 12:\r\n f \r\nfff\r\n f \r\n---\r\n");
    EXPECT_EQ(text.size(), (17u + 1 + 3 * 5) + (17u + 2 + 3 * 5));
    std::remove(path.c_str());
}

// A second writer of a regular file is refused before it has cut the file;
// a device is no one's file, and takes any number of writers.
TEST(SolutionFile, OnlyARegularFileIsKeptFromASecondWriter) {
    const std::string path = TempPath("locked.txt");
    std::string reason;
    {
        TextFile first, second;
        ASSERT_TRUE(first.Rewrite(path, reason)) << reason;
        first.WriteLine("abc");
        first.Flush();
        EXPECT_FALSE(second.Rewrite(path, reason));
        EXPECT_EQ(reason, TextFile::InUseReason);
        EXPECT_EQ(file_checks::Read(path), "abc\r\n");
        first.Close();
        EXPECT_TRUE(second.Rewrite(path, reason)) << "still locked after the first closed it";
    }
    for (const char* device : {"/dev/null", "/dev/full"}) {
        SCOPED_TRACE(device);
        TextFile first, second;
        ASSERT_TRUE(first.Rewrite(device, reason)) << reason;
        EXPECT_TRUE(second.Rewrite(device, reason)) << reason;
    }
    std::remove(path.c_str());
}

TEST(SolutionFile, FailuresAreReportedWithTheirReason) {
    TextFile file;
    std::string reason;
    EXPECT_FALSE(file.Rewrite("/nonexistent-folder/x.txt", reason));
    EXPECT_EQ(reason, "No such file or directory");
    EXPECT_FALSE(file.IsOpen());

    // /dev/full accepts the open and fails once the buffer is written out.
    ASSERT_TRUE(file.Rewrite("/dev/full", reason));
    try {
        for (int i = 0; i < 100000; ++i) file.WriteLine("bbbccg");
        file.Close();
        ADD_FAILURE() << "no error from a full disk";
    } catch (const InOutError& e) {
        EXPECT_NE(std::string(e.what()).find("No space left on device"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("/dev/full"), std::string::npos);
    }
    try {
        file.Close();  // whatever is still buffered cannot go out either
    } catch (const InOutError&) {
    }
    EXPECT_FALSE(file.IsOpen());
    EXPECT_NO_THROW(file.Close());
}

}  // namespace
