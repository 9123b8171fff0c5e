// A solver killed outright (kill -9) at any moment of its search leaves a
// solutions file of whole blocks: the start of the file a whole search
// writes, cut only after a "---" line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "solve_runner.h"

using namespace solve_runner;

namespace {

pid_t Start(const std::vector<std::string>& args) {
    const pid_t child = fork();
    if (child == 0) {
        std::freopen("/dev/null", "r", stdin);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        std::vector<char*> argv{const_cast<char*>("quintaro-solve")};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(QUINTARO_SOLVE, argv.data());
        _exit(127);
    }
    return child;
}

TEST(KillNine, LeavesWholeBlocks) {
    // The plain search of the 6 x 10 rectangle in one thread writes its
    // 2339 blocks, about 230 KB, as it finds them over most of a second.
    const std::string whole = Dir() + "/whole.txt", killed = Dir() + "/killed.txt";
    const std::vector<std::string> options{"--jobs", "1", "--exact-steps", "--quiet", "4", "--out"};
    auto with = [&options](const std::string& file) {
        std::vector<std::string> a = options;
        a.push_back(file);
        return a;
    };
    const auto started = std::chrono::steady_clock::now();
    int raw = 0;
    waitpid(Start(with(whole)), &raw, 0);
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const std::string full = Read(whole);
    ASSERT_GT(full.size(), 200000u);

    std::mt19937 random(std::random_device{}());
    int cut = 0;
    for (int run = 0; run < 8; ++run) {
        std::remove(killed.c_str());
        const auto when = std::chrono::microseconds(random() % std::max<long long>(took.count(), 1));
        const pid_t child = Start(with(killed));
        std::this_thread::sleep_for(when);
        kill(child, SIGKILL);
        waitpid(child, &raw, 0);
        const std::string part = Read(killed);
        SCOPED_TRACE("killed after " + std::to_string(when.count()) + " us, " + std::to_string(part.size()) + " bytes");
        EXPECT_EQ(full.compare(0, part.size(), part), 0) << "not the start of the whole file";
        if (!part.empty()) {
            EXPECT_EQ(part.substr(part.size() - 5), "---\r\n") << "a torn last block";
        }
        cut += !part.empty() && part.size() < full.size();
    }
    // Most kills land while blocks are being written; the test means little
    // if none did.
    RecordProperty("files cut mid-search", cut);
}

}  // namespace
