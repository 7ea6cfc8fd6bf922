// Converters that meet in one directory, and someone who plants links at the
// names they write: every exercise file name holds, at every moment, either
// its old file or the complete new one, and nothing is written through a
// planted link. The real program runs as separate processes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/safe_file.h"
#include "dump_builder.h"
#include "run/config_reader.h"
#include "test_support.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace trellin {
namespace {

namespace fs = std::filesystem;

// Trials per test; TRELLIN_CONCURRENCY_TRIALS asks for more.
int trials(int usual) {
  const char* asked = std::getenv("TRELLIN_CONCURRENCY_TRIALS");
  return asked != nullptr && std::atoi(asked) > 0 ? std::atoi(asked) : usual;
}

// The converter started in the working directory, without waiting for it,
// its standard output and error going to files in `captures`.
class Converter {
 public:
  Converter(const fs::path& captures, int index)
      : errorPath_((captures / ("stderr-" + std::to_string(index))).string()) {
    const std::string outPath = (captures / ("stdout-" + std::to_string(index))).string();
    const char* program = TRELLIN_CONVERT_PATH;
#ifdef _WIN32
    // The child inherits descriptors 1 and 2 as they are while it starts.
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = _dup(1);
    const int savedErr = _dup(2);
    const int out = _open(outPath.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0644);
    const int err = _open(errorPath_.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY, 0644);
    _dup2(out, 1);
    _dup2(err, 2);
    handle_ = _spawnl(_P_NOWAIT, program, program, nullptr);
    _dup2(savedOut, 1);
    _dup2(savedErr, 2);
    for (const int descriptor : {out, err, savedOut, savedErr}) _close(descriptor);
#else
    // posix_spawn, since the test has other threads: nothing runs in the
    // child between fork and exec that could wait on their locks.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    char* argv[] = {const_cast<char*>(program), nullptr};
    if (posix_spawn(&process_, program, &actions, nullptr, argv, environ) != 0) process_ = -1;
    posix_spawn_file_actions_destroy(&actions);
#endif
  }

  // The exit status, or -1 when it did not start or did not end normally.
  int wait() {
#ifdef _WIN32
    int status = -1;
    if (handle_ == -1 || _cwait(&status, handle_, _WAIT_CHILD) == -1) return -1;
    return status;
#else
    int status = 0;
    if (process_ < 0 || waitpid(process_, &status, 0) != process_) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
  }

  std::string standardError() const { return readFile(errorPath_); }

 private:
  std::string errorPath_;
#ifdef _WIN32
  intptr_t handle_ = -1;
#else
  pid_t process_ = -1;
#endif
};

class ConcurrencyTest : public WorkspaceTest {
 protected:
  // A realistic dump: 255 exercises with laps and samples, some on one day.
  void SetUp() override {
    std::vector<RecordBuilder> records;
    for (int i = 0; i < 255; ++i) records.push_back(sampleRecord(i, (i * 5) % 45, (i * 7) % 61));
    writeFile(kConfigFileName, configText("dump.bin", 5, 52));
    writeFile("dump.bin", makeDump(records));

    // What one run alone writes: the files every name must end up holding.
    ScopedTempDir alone;
    fs::copy_file(kConfigFileName, alone.path() / kConfigFileName);
    fs::copy_file("dump.bin", alone.path() / "dump.bin");
    {
      ScopedWorkingDirectory inside(alone.path());
      Converter run(captures_.path(), 99);
      ASSERT_EQ(run.wait(), 0);
    }
    for (const std::string& name : fileNamesIn(alone.path())) {
      if (name.ends_with(".hrm")) {
        clean_[name] = readFile(alone.path() / name);
        order_.push_back(name);
      }
    }
    ASSERT_EQ(clean_.size(), 255u);
  }

  // Every name holds an old file of its own, so that a reader can tell the
  // old from the new and a name left empty shows.
  void writeOldFiles() {
    for (const auto& [name, content] : clean_) writeFile(name, "old " + name + "\r\n");
  }

  // What the directory must hold after the runs: the inputs and every
  // exercise file, as a run alone writes it; nothing partial or temporary.
  void expectCleanResult(const std::string& label, const std::set<std::string>& planted = {}) {
    std::set<std::string> left;
    for (const std::string& name : fileNamesIn(dir())) {
      if (!planted.contains(name)) left.insert(name);
    }
    std::set<std::string> wanted = {kConfigFileName, "dump.bin"};
    for (const auto& [name, content] : clean_) wanted.insert(name);
    EXPECT_EQ(left, wanted) << label;
    int wrong = 0;
    for (const auto& [name, content] : clean_) wrong += readFile(name) != content;
    EXPECT_EQ(wrong, 0) << label << ": files that differ from a run alone";
  }

  ScopedTempDir captures_;
  std::map<std::string, std::string> clean_;
  std::vector<std::string> order_;  // the names in the order a run writes them
};

// Several converters started together (a double-click twice, a script run
// twice), while a reader keeps opening every name.
TEST_F(ConcurrencyTest, EveryNameHoldsItsOldFileOrACompleteNewOne) {
  constexpr int kConverters = 4;
  long samples = 0;
  std::vector<std::string> partial;
  for (int trial = 0; trial < trials(6); ++trial) {
    const std::string label = "trial " + std::to_string(trial);
    writeOldFiles();
    std::atomic<bool> running = true;
    std::thread reader;
#ifndef _WIN32
    // Under Wine a reader holding a file open would make the rename fail,
    // as it does on Windows; that case is the README's, not this test's.
    reader = std::thread([&] {
      while (running) {
        for (const auto& [name, content] : clean_) {
          const std::string seen = readFile(name);
          ++samples;
          if (seen != content && seen != "old " + name + "\r\n" && partial.size() < 5) {
            partial.push_back(name + " held " + std::to_string(seen.size()) + " bytes");
          }
        }
      }
    });
#endif
    std::vector<Converter> runs;
    for (int i = 0; i < kConverters; ++i) runs.emplace_back(captures_.path(), i);
    for (int i = 0; i < kConverters; ++i) {
      EXPECT_EQ(runs[static_cast<std::size_t>(i)].wait(), 0) << label;
      EXPECT_EQ(runs[static_cast<std::size_t>(i)].standardError(), "") << label;
    }
    running = false;
    if (reader.joinable()) reader.join();
    expectCleanResult(label);
  }
  EXPECT_EQ(partial, std::vector<std::string>{});
  std::cout << "concurrency: " << trials(6) << " trials of " << kConverters << " converters, "
            << samples << " reads, " << partial.size() << " partial\n";
}

#ifndef _WIN32
// Someone who may write to the directory keeps planting symbolic and hard
// links to a file elsewhere at every temporary name it sees or can guess
// (the names that follow the ones it sees, and the fixed names of old). The
// outside file never changes and no planted link is followed.
TEST_F(ConcurrencyTest, LinksPlantedAtTemporaryNamesAreNeverWrittenThrough) {
  ScopedTempDir elsewhere;  // on the same file system, so hard links work
  const fs::path outside = elsewhere.path() / "precious";
  writeFile(outside, "precious content");
  long plants = 0;
  for (int trial = 0; trial < trials(6); ++trial) {
    const std::string label = "trial " + std::to_string(trial);
    std::set<std::string> planted;
    std::atomic<bool> running = true;
    std::thread planter([&] {
      const auto plant = [&](const std::string& name, bool hard) {
        std::error_code error;
        if (hard) {
          fs::create_hard_link(outside, name, error);
        } else {
          fs::create_symlink(outside, name, error);
        }
        if (!error) {
          planted.insert(name);
          ++plants;
        }
      };
      for (const std::string& name : order_) plant(name + ".tmp", plants % 2 == 0);
      while (running) {
        std::error_code error;
        for (fs::directory_iterator it(dir(), error); !error && it != fs::directory_iterator();
             it.increment(error)) {
          const std::string seen = it->path().filename().string();
          if (!isTemporaryName(seen) || planted.contains(seen)) continue;
          // NAME.trellin-RANDOM-COUNTER.tmp: the next names of that run.
          const std::size_t marker = seen.rfind(kTemporaryMarker);
          const std::string random = seen.substr(marker + kTemporaryMarker.size(), 16);
          const int counter = std::atoi(seen.c_str() + marker + kTemporaryMarker.size() + 17);
          for (int ahead = 1; ahead <= 3; ++ahead) {
            const std::size_t next = static_cast<std::size_t>(counter + ahead);
            if (next >= order_.size()) break;
            plant(order_[next] + std::string(kTemporaryMarker) + random + "-" +
                      std::to_string(next) + std::string(kTemporarySuffix),
                  ahead % 2 == 0);
          }
        }
      }
    });
    Converter run(captures_.path(), 0);
    EXPECT_EQ(run.wait(), 0) << label;
    running = false;
    planter.join();
    EXPECT_EQ(run.standardError(), "") << label;
    EXPECT_EQ(readFile(outside), "precious content") << label;
    expectCleanResult(label, planted);
    for (const std::string& name : planted) {
      EXPECT_EQ(readFile(name), "precious content") << name;
      fs::remove(name);
    }
  }
  std::cout << "planted links: " << trials(6) << " trials, " << plants << " links planted\n";
}
#endif

}  // namespace
}  // namespace trellin
