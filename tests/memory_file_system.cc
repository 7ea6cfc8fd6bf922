/*
 * Plays a file system in memory for tests, with files, folders, links and fifos held as nodes in
 * one flat map keyed by path. A call on a folder joins the folder's prefix and the name into a
 * key, then looks the key up either directly or through follow(), which resolves links. Operations
 * that can be made to fail go through refusal() first, which logs the call and lets a hook answer
 * with an error before any node is touched. Readers work on a copy of the content taken at
 * opening, while writers go back to the map by key for every write. Writes, replacing renames and
 * removals share one byte count, which is held against diskSpace.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <filesystem>

namespace trellin {

namespace {

class MemoryDirectory : public Directory {
 public:
  // "" for the working directory, else the folder's key and "/".
  explicit MemoryDirectory(std::string prefix) : prefix_(std::move(prefix)) {}
  const std::string& prefix() const { return prefix_; }

 private:
  std::string prefix_;
};

// The cast is unchecked, so a Directory passed to this file system must be one it made itself: the
// working directory or a result of openDirectory().
const std::string& prefixOf(const Directory& directory) {
  return static_cast<const MemoryDirectory&>(directory).prefix();
}

FileError refused(FileErrorKind kind, const char* operation, const std::string& name,
                  std::string reason) {
  return FileError{kind, operation, name, std::move(reason)};
}

// Copies content, id and mode from the node, so an open reader keeps its old bytes when the name
// is later replaced, renamed or removed, as an open POSIX descriptor would. It keeps a reference
// to the file system only to ask for refusals, so the file system must outlive it.
class MemoryReadableFile : public ReadableFile {
 public:
  MemoryReadableFile(const MemoryFileSystem::Node& node, std::string name, MemoryFileSystem& files)
      : content_(node.content),
        id_(node.id),
        mode_(node.mode),
        name_(std::move(name)),
        files_(files) {}

  Result<std::size_t> readSome(char* to, std::size_t size) override {
    if (auto reason = files_.refusal("read", name_)) {
      return refused(FileErrorKind::kOther, "read", name_, *reason);
    }
    // The inner min keeps the unsigned subtraction from wrapping when a seek has gone past the
    // end. With 10 bytes and at_ 8, a request for 5 gives 2; with at_ 12 it gives 0, which is the
    // end of the file and not an error.
    const std::size_t n = std::min(size, content_.size() - std::min(at_, content_.size()));
    std::copy_n(content_.data() + at_, n, to);
    at_ += n;
    return n;
  }
  Result<std::int64_t> seek(std::int64_t offset, SeekFrom from) override {
    const std::int64_t base = from == SeekFrom::kEnd ? static_cast<std::int64_t>(content_.size())
                              : from == SeekFrom::kCurrent ? static_cast<std::int64_t>(at_)
                                                           : 0;
    const std::int64_t at = base + offset;
    // A refused seek leaves at_ where it was. A position past the end is accepted, and reads from
    // there return 0 bytes.
    if (at < 0) return refused(FileErrorKind::kOther, "read", name_, "Invalid argument");
    at_ = static_cast<std::size_t>(at);
    return at;
  }
  Result<FileIdentity> identity() const override { return FileIdentity{1, id_}; }
  Result<FileMode> mode() const override { return mode_; }

 private:
  std::string content_;
  std::size_t at_ = 0;
  std::uint64_t id_;
  FileMode mode_;
  std::string name_;
  MemoryFileSystem& files_;
};

// Holds a key and not a node, so once the entry is renamed or removed, a further write through
// this object fails unless something new has taken the key.
class MemoryWritableFile : public WritableFile {
 public:
  MemoryWritableFile(std::string key, MemoryFileSystem& files)
      : key_(std::move(key)), files_(files) {}
  Result<> writeAll(std::string_view bytes) override {
    return write(
        [&](auto& writeSome) { return writeAllWith(writeSome, bytes.data(), bytes.size()); });
  }
  Result<> writeLines(std::string_view text) override {
    return write([&](auto& writeSome) { return writeLinesWith(writeSome, text); });
  }
  Result<> close() override {
    // A second close succeeds without being logged. The flag is set before the refusal is asked
    // for, so a close that failed counts as done and is not tried again.
    if (closed_) return Done{};
    closed_ = true;
    if (auto reason = files_.refusal("close", key_)) {
      return refused(FileErrorKind::kOther, "written", key_, *reason);
    }
    return Done{};
  }

 private:
  // Runs the shared loop over the fake's writes, keeping the error.
  template <typename Loop>
  Result<> write(Loop loop) {
    // The shared loops only see a count or -1, so the error behind the -1 is kept here.
    std::optional<FileError> failed;
    auto writeSome = [&](const char* data, std::size_t size) -> std::ptrdiff_t {
      Result<std::size_t> taken = files_.writeTo(key_, std::string_view(data, size));
      if (!taken) {
        failed = taken.error();
        return -1;
      }
      return static_cast<std::ptrdiff_t>(*taken);
    };
    // Reading *failed relies on the loop reporting failure only after writeSome has returned -1;
    // otherwise the optional would be empty.
    if (!loop(writeSome)) return *failed;
    return Done{};
  }

  std::string key_;
  MemoryFileSystem& files_;
  bool closed_ = false;
};

}  // namespace

namespace {

// Fields by name, so a new field of Node breaks no initializer.
MemoryFileSystem::Node nodeOf(MemoryFileSystem::Type type, std::string content = {}) {
  MemoryFileSystem::Node node;
  node.type = type;
  node.content = std::move(content);
  return node;
}

}  // namespace

MemoryFileSystem::MemoryFileSystem() : working_(std::make_unique<MemoryDirectory>("")) {}

// Overwrites whatever stood under the name and takes a fresh id, so a file added again under its
// old name has a new identity, and its mode and flags are back at the defaults of Node.
void MemoryFileSystem::add(const std::string& name, Node node) {
  node.id = nextId_++;
  nodes_[name] = std::move(node);
}

void MemoryFileSystem::addFile(const std::string& name, const std::string& content) {
  add(name, nodeOf(Type::kFile, content));
}
void MemoryFileSystem::addDirectory(const std::string& name) {
  add(name, nodeOf(Type::kDirectory));
}
void MemoryFileSystem::addLink(const std::string& name, const std::string& target) {
  add(name, nodeOf(Type::kLink, target));
}
void MemoryFileSystem::addFifo(const std::string& name) { add(name, nodeOf(Type::kFifo)); }
void MemoryFileSystem::replaceFile(const std::string& name, const std::string& content) {
  addFile(name, content);
}

// Looks up the name exactly as stored and does not follow links. The pointer leads into the map,
// so changes made through it take effect, and it must not be used after the node is erased.
MemoryFileSystem::Node* MemoryFileSystem::find(const std::string& name) {
  const auto it = nodes_.find(name);
  return it == nodes_.end() ? nullptr : &it->second;
}

std::vector<std::string> MemoryFileSystem::names() const {
  std::vector<std::string> names;
  for (const auto& [name, node] : nodes_) names.push_back(name);
  return names;
}

// A missing name and an empty file both give an empty string; use find() to tell them apart.
std::string MemoryFileSystem::contentOf(const std::string& name) const {
  const Node* node = follow(name);
  return node != nullptr ? node->content : std::string();
}

std::optional<std::string> MemoryFileSystem::refusal(const std::string& operation,
                                                     const std::string& name) {
  // Logged before the hook is asked, so calls that are refused appear in the log too.
  calls.push_back(operation + " " + name);
  return refuse ? refuse(operation, name) : std::nullopt;
}

// Drops leading "./" and one trailing slash, so that different spellings meet at one key: "./in/"
// becomes "in". An empty name turns the prefix "out/" into the folder's own key "out". A lone "/"
// is kept.
std::string MemoryFileSystem::keyOf(const Directory& directory, const std::string& name) const {
  std::string key = prefixOf(directory) + name;
  while (key.starts_with("./")) key.erase(0, 2);
  if (key.ends_with("/") && key.size() > 1) key.pop_back();
  return key;
}

const MemoryFileSystem::Node* MemoryFileSystem::follow(const std::string& key) const {
  // The working directory has no entry in the map, so this static node serves for it; being
  // static, the returned pointer stays valid.
  static const Node kWorking = [] {
    Node working = nodeOf(Type::kDirectory);
    working.id = 1;
    return working;
  }();
  if (key == "." || key.empty()) return &kWorking;
  std::string at = key;
  // Eight lookups at most, so a chain of seven links still reaches its file, while a longer chain
  // or a loop ends as nullptr, the same as a missing name. A link's content is used as a whole
  // key, not relative to the link's folder.
  for (int hops = 0; hops < 8; ++hops) {
    const auto it = nodes_.find(at);
    if (it == nodes_.end()) return nullptr;
    if (it->second.type != Type::kLink) return &it->second;
    at = it->second.content;
  }
  return nullptr;
}

Directory& MemoryFileSystem::workingDirectory() { return *working_; }

Result<std::unique_ptr<Directory>> MemoryFileSystem::openDirectory(const std::string& path) {
  if (auto reason = refusal("opendir", path)) {
    return refused(FileErrorKind::kOther, "opened", path, *reason);
  }
  const std::string key = keyOf(*working_, path);
  const Node* node = follow(key);
  if (node == nullptr) return refused(FileErrorKind::kNotFound, "opened", path, kNoSuchFile);
  if (node->type != Type::kDirectory) {
    return refused(FileErrorKind::kOther, "opened", path, "Not a directory");
  }
  return std::unique_ptr<Directory>(
      std::make_unique<MemoryDirectory>(key == "." || key.empty() ? "" : key + "/"));
}

Result<FileIdentity> MemoryFileSystem::identity(const Directory& directory) {
  // The empty name makes keyOf() give the folder itself, or "" for the working directory, which
  // follow() knows.
  const Node* node = follow(keyOf(directory, ""));
  if (node == nullptr) return refused(FileErrorKind::kNotFound, "opened", ".", kNoSuchFile);
  return FileIdentity{1, node->id};
}

Result<std::vector<DirectoryEntry>> MemoryFileSystem::listDirectory(const std::string& path) {
  if (auto reason = refusal("list", path)) {
    return refused(FileErrorKind::kOther, "listed", path, *reason);
  }
  const std::string key = keyOf(*working_, path);
  const Node* node = follow(key);
  if (node == nullptr) return refused(FileErrorKind::kNotFound, "listed", path, kNoSuchFile);
  if (node->type != Type::kDirectory) {
    return refused(FileErrorKind::kOther, "listed", path, "Not a directory");
  }
  const std::string prefix = key == "." || key.empty() ? "" : key + "/";
  std::vector<DirectoryEntry> entries;
  for (const auto& [name, entry] : nodes_) {
    // Keeps direct children only: for "out/" the name "out/a" passes, and "out/b/c" is skipped
    // because of its second slash.
    if (!name.starts_with(prefix) || name.find('/', prefix.size()) != std::string::npos) continue;
    // A link is listed under its own name but counts as a folder when its target is one; a
    // dangling link is listed as no folder.
    const Node* target = follow(name);
    entries.push_back(
        {name.substr(prefix.size()), target != nullptr && target->type == Type::kDirectory});
  }
  return entries;
}

Result<std::size_t> MemoryFileSystem::nameLimit(const Directory& directory) {
  if (auto reason = refusal("namelimit", keyOf(directory, "."))) {
    return refused(FileErrorKind::kOther, "opened", ".", *reason);
  }
  // toldNameLimit is only what is reported. createExclusive() enforces nameLimitInBytes, so the
  // two can be set to disagree.
  if (!toldNameLimit) return refused(FileErrorKind::kOther, "opened", ".", "Invalid argument");
  return *toldNameLimit;
}

// Purely textual: "a/../b" becomes "b" without any look at the nodes, and links are not resolved.
std::string MemoryFileSystem::comparableName(const std::string& path) {
  return keyOf(*working_, std::filesystem::path(path).lexically_normal().generic_string());
}

Result<std::unique_ptr<ReadableFile>> MemoryFileSystem::openForReading(const Directory& directory,
                                                                       const std::string& name) {
  if (auto reason = refusal("open", name)) {
    return refused(FileErrorKind::kOther, "opened", name, *reason);
  }
  const Node* node = follow(keyOf(directory, name));
  if (node == nullptr) return refused(FileErrorKind::kNotFound, "opened", name, kNoSuchFile);
  if (node->type == Type::kDirectory) {
    return refused(FileErrorKind::kIsDirectory, "opened", name, "");
  }
  if (node->type != Type::kFile) return refused(FileErrorKind::kNotRegularFile, "opened", name, "");
  auto file = std::make_unique<MemoryReadableFile>(*node, name, *this);
  // Runs after the reader has taken its copy, so a hook that replaces the file here changes the
  // name's identity but not what the reader returns.
  if (afterOpen) afterOpen(name);
  return std::unique_ptr<ReadableFile>(std::move(file));
}

Result<FileIdentity> MemoryFileSystem::identify(const Directory& directory,
                                                const std::string& name) {
  if (auto reason = refusal("identify", name)) {
    return refused(FileErrorKind::kOther, "opened", name, *reason);
  }
  // Links are followed, so a link and its target have the same identity.
  const Node* node = follow(keyOf(directory, name));
  if (node == nullptr) return refused(FileErrorKind::kNotFound, "opened", name, kNoSuchFile);
  return FileIdentity{1, node->id};
}

Result<> MemoryFileSystem::checkReplaceable(const Directory& directory, const std::string& name) {
  if (auto reason = refusal("access", name)) {
    return refused(FileErrorKind::kNotWritable, "replaced", name, *reason);
  }
  const Node* node = follow(keyOf(directory, name));
  // A missing file is no obstacle, since there is nothing to replace.
  if (node == nullptr) return Done{};
  if (!node->writable) return refused(FileErrorKind::kNotWritable, "replaced", name, kDenied);
  if (node->markedReadOnly) return refused(FileErrorKind::kMarkedReadOnly, "replaced", name, "");
  return Done{};
}

Result<std::unique_ptr<WritableFile>> MemoryFileSystem::createExclusive(const Directory& directory,
                                                                        const std::string& name,
                                                                        FileMode mode) {
  if (auto reason = refusal("create", name)) {
    return refused(FileErrorKind::kOther, "created", name, *reason);
  }
  const std::string key = keyOf(directory, name);
  // Looks at the map directly, so a link occupies the name even when its target is missing, as
  // with an exclusive create on POSIX.
  if (nodes_.count(key) != 0) return refused(FileErrorKind::kExists, "created", name, kExists);
  // Only the last part of the path is measured, in bytes.
  if (splitPath(name).name.size() > nameLimitInBytes) {
    return refused(FileErrorKind::kNameTooLong, "created", name, kNameTooLong);
  }
  Node node = nodeOf(Type::kFile);
  node.mode = mode;
  add(key, node);
  return std::unique_ptr<WritableFile>(std::make_unique<MemoryWritableFile>(key, *this));
}

Result<std::size_t> MemoryFileSystem::writeTo(const std::string& key, std::string_view bytes) {
  if (auto reason = refusal("write", key)) {
    return refused(FileErrorKind::kOther, "written", key, *reason);
  }
  const auto it = nodes_.find(key);
  if (it == nodes_.end())
    return refused(FileErrorKind::kOther, "written", key, "Bad file descriptor");
  // The min gives a room of 0, not a huge wrapped number, when diskSpace is set below what is
  // already stored.
  const std::size_t room = diskSpace - std::min(diskSpace, bytesStored_);
  // May take less than asked, which makes callers loop. With diskSpace 10, 7 bytes stored and at
  // most 4 per write, a write of 6 takes 3, and the next one finds the disk full. An empty write
  // succeeds with 0.
  const std::size_t taken = std::min({bytes.size(), maxBytesPerWrite, room});
  if (taken == 0 && !bytes.empty()) {
    return refused(FileErrorKind::kOther, "written", key, kDiskFull);
  }
  it->second.content.append(bytes.substr(0, taken));
  bytesStored_ += taken;
  return taken;
}

Result<> MemoryFileSystem::renameReplacing(const Directory& directory, const std::string& from,
                                           const std::string& to) {
  if (auto reason = refusal("rename", to)) {
    return refused(FileErrorKind::kOther, "put in place", to, *reason);
  }
  const std::string source = keyOf(directory, from);
  const std::string target = keyOf(directory, to);
  const auto it = nodes_.find(source);
  if (it == nodes_.end()) return refused(FileErrorKind::kOther, "put in place", to, kNoSuchFile);
  const auto there = nodes_.find(target);
  if (there != nodes_.end() && there->second.type == Type::kDirectory) {
    return refused(FileErrorKind::kOther, "put in place", to, kIsADirectory);
  }
  if (there != nodes_.end() && there->second.type == Type::kFile) {
    // The replaced file's bytes are given back. Content set through addFile() was never counted,
    // so the subtraction is capped at the count to keep it from wrapping.
    bytesStored_ -= std::min(bytesStored_, there->second.content.size());
  }
  // Moved out before the erase, which destroys the node. The id and mode travel with it, so the
  // target name takes on the source's identity.
  Node moved = std::move(it->second);
  nodes_.erase(it);
  nodes_[target] = std::move(moved);
  return Done{};
}

Result<> MemoryFileSystem::removeFile(const Directory& directory, const std::string& name) {
  if (auto reason = refusal("remove", name)) {
    return refused(FileErrorKind::kOther, "removed", name, *reason);
  }
  // Looked up without following links, so removing a link leaves its target in place.
  const auto it = nodes_.find(keyOf(directory, name));
  if (it == nodes_.end()) return refused(FileErrorKind::kNotFound, "removed", name, kNoSuchFile);
  if (it->second.type == Type::kFile) {
    bytesStored_ -= std::min(bytesStored_, it->second.content.size());
  }
  nodes_.erase(it);
  return Done{};
}

}  // namespace trellin
