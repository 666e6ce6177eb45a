#pragma once
// Temporaries of output files, named ".zanderfell-PID-N.tmp" beside the real name (short, so
// that a name of 255 bytes can still be written). Each is listed where a signal handler can
// reach it, so a stop or a crash while a file is written removes it; and the temporaries left
// by a process that is gone can be swept away.
#include <signal.h>
#include <sys/types.h>

#include <string>
#include <string_view>

namespace zf {

// Stop and crash signals held back while the object lives, so that none (a kill -SEGV is one
// too) ends the process between two steps that go together: a temporary made and listed, a
// file renamed into place and put in the list of what was written. A real fault in these few
// calls would end the process all the same.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

 private:
  sigset_t before_{};
};

// Creates a new temporary in the folder dir_fd for the file base, with the given mode (less
// the umask) and locked while it is open; returns its descriptor, or -1 with errno set.
// Creating and listing happen with the stop and crash signals held back. dir_fd must stay open
// until forget_temporary.
int create_temporary(int dir_fd, const std::string& base, std::string& name, mode_t mode = 0644);
// As create_temporary, for a file that will replace what stands at base: when that is a
// regular file, the temporary has its mode and, where this process may set them, its owner
// and group (and is private until then); otherwise it is made as a new file is.
int create_replacement(int dir_fd, const std::string& base, std::string& name);
// The temporary has been renamed into place or removed: signals leave it alone from now on.
void forget_temporary(int dir_fd, const std::string& name);
// Removes from the folder the temporaries of processes that are gone: of this naming, and
// exam files' of the older naming ".NAME.EXM.PID.N". One that a process holds locked stays.
void remove_stale_temporaries(int dir_fd);
// Takes the stop and crash signals so that they first remove the listed temporaries, then
// write the list of list_on_signal, and then go to the handler that was there before. Once a
// process; before any other handler of ours.
void guard_temporaries();
// The lines of what the session wrote so far, for a signal that ends the run to write to the
// standard error that was there at the first call (before library output is quieted).
void list_on_signal(std::string_view text);
// The run lists what it wrote itself from now on.
void stop_listing_on_signal();

}  // namespace zf
