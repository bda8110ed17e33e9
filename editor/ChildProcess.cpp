#include "editor/ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hs {

namespace {

// Drains a non-blocking pipe into `into`; closes it at its end.
void Drain(int& fd, std::string& into) {
  if (fd < 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n == 0) {
      close(fd);
      fd = -1;
    }
    return;  // n < 0: EAGAIN (nothing yet) or an error; the end comes with the child's exit
  }
}

}  // namespace

bool IsRunnableFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

ChildProcess::~ChildProcess() { Stop(); }

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args, std::string* error) {
  Stop();
  out_.clear();
  err_.clear();
  finished_ = false;
  exitCode_ = -1;
  if (!IsRunnableFile(program)) {
    if (error) *error = program + " is not a program that can be run";
    return false;
  }
  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) {
    if (error) *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    if (error) *error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(out[0]);
    close(err[0]);
    if (error) *error = "cannot start " + program + ": " + std::strerror(rc);
    return false;
  }
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  fcntl(err[0], F_SETFL, O_NONBLOCK);
  pid_ = pid;
  outFd_ = out[0];
  errFd_ = err[0];
  return true;
}

void ChildProcess::Poll() {
  if (pid_ <= 0 || finished_) return;
  Drain(outFd_, out_);
  Drain(errFd_, err_);
  if (!exited_) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      exited_ = true;
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
  }
  // Done once it has gone and the pipes have given all it wrote (never waiting for them: a
  // helper it left behind may hold them a moment longer).
  if (exited_ && outFd_ < 0 && errFd_ < 0) finished_ = true;
}

void ChildProcess::Stop() {
  if (pid_ > 0 && !exited_) {
    // The child leads a process group of its own, with the helpers it forks.
    kill(-pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  if (outFd_ >= 0) close(outFd_);
  if (errFd_ >= 0) close(errFd_);
  outFd_ = errFd_ = -1;
  pid_ = -1;
  exited_ = false;
}

}  // namespace hs
