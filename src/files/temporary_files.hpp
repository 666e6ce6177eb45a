#pragma once
// Temporaries of output files, named ".NAME.PID.N" beside the real name. Each is listed where
// a signal handler can reach it, so a stop or a crash while a file is written removes it; and
// the temporaries of exam files left by a process that is gone can be swept away.
#include <string>

namespace zf {

// Creates a new temporary for the file base in the folder dir_fd (mode 0644); returns its
// descriptor, or -1 with errno set. dir_fd must stay open until forget_temporary.
int create_temporary(int dir_fd, const std::string& base, std::string& name);
// The temporary has been renamed into place or removed: signals leave it alone from now on.
void forget_temporary(int dir_fd, const std::string& name);
// Removes from the folder the exam file temporaries (".NAME.EXM.PID.N") of processes that are
// gone.
void remove_stale_temporaries(int dir_fd);
// Takes the stop and crash signals so that they first remove the listed temporaries and then
// go to the handler that was there before. Once a process; before any other handler of ours.
void guard_temporaries();

}  // namespace zf
