#pragma once
#include <string>
#include <string_view>

#include "frame/context.hpp"

namespace zf {

void show_name_intro(Context& ctx);
void build_name_question(Context& ctx);

// The expected answer of a name question: the text after the last blank of the trimmed name
// ("Robert C La Salle" gives "Salle"); a name without any blank is error 5.
std::string last_name(Context& ctx, std::string_view name);

}  // namespace zf
