#pragma once
// A session's process: the program itself, started with a socket of a socket pair as
// descriptor 3, standard input and output on /dev/null, nothing else of the server open.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace zf {

struct SessionProcess {
  pid_t pid = -1;
  int fd = -1;  // the server's end of the socket pair (SOCK_SEQPACKET, non-blocking)
};

// The descriptor a session process finds its socket at.
inline constexpr int kSessionSocketFd = 3;

// Starts program with args (args[0] not included); nullopt and why on failure.
std::optional<SessionProcess> start_session_process(const std::string& program,
                                                    const std::vector<std::string>& args,
                                                    std::string& why);

}  // namespace zf
