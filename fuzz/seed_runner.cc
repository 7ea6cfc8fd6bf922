// The entry point of a fuzz target built without libFuzzer: runs the
// target's one-input function once over every file named on the command
// line, or in a directory named there, so that the seeds are a regression
// test in every build and a change to a library's calls breaks the build.
//   TARGET FILE_OR_DIRECTORY...
// A failed check aborts, as under libFuzzer; 1 when a file cannot be read
// or none was found.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool runOne(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad() || !in.is_open()) {
    std::cerr << "seed runner: cannot read " << path.string() << "\n";
    return false;
  }
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path named = argv[i];
    if (!fs::is_directory(named)) {
      inputs.push_back(named);
      continue;
    }
    for (const auto& entry : fs::directory_iterator(named)) {
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    }
  }
  bool allRead = !inputs.empty();
  for (const fs::path& input : inputs) allRead = runOne(input) && allRead;
  std::cout << inputs.size() << " inputs run\n";
  return allRead ? 0 : 1;
}
