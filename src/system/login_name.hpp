#pragma once
// Who runs the program, for the rows of the results log.
#include <string>

namespace zf {

// The login name of the session; the name of the user id when the session has none (a
// service, a container); "uid N" when not even that is known.
std::string login_name();

}  // namespace zf
