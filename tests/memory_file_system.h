// A file system in memory for unit tests, with faults to inject: a full
// disk after some bytes, short writes, a refused call of any kind on any
// name, a file replaced between two opens, links and FIFOs standing at
// names, files this user may not write. Every call is logged, so a test can
// also show that a call was never made. Names are keys: "a.hrm" in the
// working directory, "out/a.hrm" in the folder "out"; a directory handle
// is its folder's name.
#ifndef TRELLIN_TESTS_MEMORY_FILE_SYSTEM_H_
#define TRELLIN_TESTS_MEMORY_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/file_system.h"

namespace trellin {

class MemoryFileSystem : public FileSystem {
 public:
  enum class Type { kFile, kDirectory, kLink, kFifo };
  struct Node {
    Type type = Type::kFile;
    std::string content;  // a file's bytes; a link's target
    std::uint64_t id = 0;
    bool writable = true;         // whether this user may write it
    bool markedReadOnly = false;  // the owner's write bit is off
    FileMode mode = 0644;         // as asked at the create (less no umask)
  };

  MemoryFileSystem();

  // Setting up. Each new node gets an identity of its own.
  void addFile(const std::string& name, const std::string& content);
  void addDirectory(const std::string& name);
  void addLink(const std::string& name, const std::string& target);
  void addFifo(const std::string& name);
  // Puts a new file (another identity) at `name`, as another program would.
  void replaceFile(const std::string& name, const std::string& content);
  Node* find(const std::string& name);

  // The names that stand, sorted; the content of a file (links followed).
  std::vector<std::string> names() const;
  std::string contentOf(const std::string& name) const;

  // Faults. `refuse` is asked before every call with the call's operation
  // ("open", "identify", "access", "create", "write", "close", "rename",
  // "remove", "opendir", "namelimit", "list") and name; a reason makes the call fail with it.
  std::function<std::optional<std::string>(const std::string& operation, const std::string& name)>
      refuse;
  // Called after each open for reading succeeded (a file replaced between
  // two opens).
  std::function<void(const std::string& name)> afterOpen;
  // All files together take this many bytes; a write beyond it is cut
  // short, and one that gets nothing in fails as a full disk does.
  std::size_t diskSpace = std::numeric_limits<std::size_t>::max();
  // No write takes more than this many bytes.
  std::size_t maxBytesPerWrite = std::numeric_limits<std::size_t>::max();
  // A create of a longer name (its last part, in bytes) fails as too long;
  // nameLimit() tells `toldNameLimit`, which a file system may get wrong,
  // or names no limit (nullopt).
  std::size_t nameLimitInBytes = 255;
  std::optional<std::size_t> toldNameLimit = 255;

  // "operation name" for every call, in order.
  std::vector<std::string> calls;

  // The reasons the fake gives, as a system would.
  static constexpr const char* kNoSuchFile = "No such file or directory";
  static constexpr const char* kExists = "File exists";
  static constexpr const char* kDenied = "Permission denied";
  static constexpr const char* kDiskFull = "No space left on device";
  static constexpr const char* kIsADirectory = "Is a directory";
  static constexpr const char* kNameTooLong = "File name too long";

  // FileSystem.
  Directory& workingDirectory() override;
  Result<std::unique_ptr<Directory>> openDirectory(const std::string& path) override;
  Result<FileIdentity> identity(const Directory& directory) override;
  Result<std::size_t> nameLimit(const Directory& directory) override;
  Result<std::vector<DirectoryEntry>> listDirectory(const std::string& path) override;
  // The name with "." and ".." parts and doubled separators taken out; no
  // link is resolved.
  std::string comparableName(const std::string& path) override;
  Result<std::unique_ptr<ReadableFile>> openForReading(const Directory& directory,
                                                       const std::string& name) override;
  Result<FileIdentity> identify(const Directory& directory, const std::string& name) override;
  Result<> checkReplaceable(const Directory& directory, const std::string& name) override;
  Result<std::unique_ptr<WritableFile>> createExclusive(const Directory& directory,
                                                        const std::string& name,
                                                        FileMode mode) override;
  Result<> renameReplacing(const Directory& directory, const std::string& from,
                           const std::string& to) override;
  Result<> removeFile(const Directory& directory, const std::string& name) override;

  // For the fake's files: one write of `bytes` to the file at `key`, as
  // the faults allow.
  Result<std::size_t> writeTo(const std::string& key, std::string_view bytes);
  std::optional<std::string> refusal(const std::string& operation, const std::string& name);

 private:
  // The key of `name` in `directory`, and the node it leads to with links
  // followed (nullptr when nothing stands there).
  std::string keyOf(const Directory& directory, const std::string& name) const;
  const Node* follow(const std::string& key) const;
  void add(const std::string& name, Node node);

  std::map<std::string, Node> nodes_;
  std::uint64_t nextId_ = 2;  // 1 is the working directory
  std::size_t bytesStored_ = 0;
  std::unique_ptr<Directory> working_;
};

}  // namespace trellin

#endif  // TRELLIN_TESTS_MEMORY_FILE_SYSTEM_H_
