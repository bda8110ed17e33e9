// A program run beside the editor (the level tool), so that a long search never holds up the
// window: started from an argument list (never through a shell), its standard output and error
// gathered a little every frame, and stopped when the editor no longer needs it.
#pragma once

#include <string>
#include <vector>

namespace hs {

class ChildProcess final {
 public:
  ChildProcess() = default;
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// Starts `program` with `args` (args[0] is the program's own name). False, with `error`
  /// saying why, when it cannot be started; a running child is stopped first.
  bool Start(const std::string& program, const std::vector<std::string>& args, std::string* error);
  /// Reads what the child wrote since the last call and notes its end; never waits.
  void Poll();
  /// Stops the child (if any) and forgets it.
  void Stop();

  bool running() const { return pid_ > 0 && !finished_; }
  /// The child has ended (and Poll has read all it wrote).
  bool finished() const { return finished_; }
  /// The exit status, or −1 when it was ended by a signal.
  int exitCode() const { return exitCode_; }
  const std::string& output() const { return out_; }
  const std::string& errors() const { return err_; }

 private:
  int pid_ = -1;
  int outFd_ = -1, errFd_ = -1;
  bool exited_ = false;
  bool finished_ = false;
  int exitCode_ = -1;
  std::string out_, err_;
};

/// Whether `path` names a regular file this user may run.
bool IsRunnableFile(const std::string& path);

}  // namespace hs
