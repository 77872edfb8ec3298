// SPDX-License-Identifier: MIT
// time_to_first_frame PROBE PROGRAM [ARGS...]: starts PROGRAM with the frame
// probe preloaded and prints the milliseconds from just before it was
// started to the end of its first swap.

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

long long nowNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: time_to_first_frame PROBE PROGRAM [ARGS...]\n");
    return 2;
  }
  char pattern[] = "/tmp/first-frame-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return 1;
  close(fd);
  const long long start = nowNs();
  const pid_t child = fork();
  if (child == 0) {
    setenv("LD_PRELOAD", argv[1], 1);
    setenv("PW_PROBE_FIRST_FRAME", pattern, 1);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  long long end = 0;
  FILE* f = std::fopen(pattern, "r");
  const bool read = f != nullptr && std::fscanf(f, "%lld", &end) == 1;
  if (f != nullptr) std::fclose(f);
  std::remove(pattern);
  if (!read || end < start) {
    std::fprintf(stderr, "time_to_first_frame: %s showed no frame (status %d)\n", argv[2], status);
    return 1;
  }
  std::printf("%.1f\n", static_cast<double>(end - start) / 1e6);
  return 0;
}
