#pragma once
// The named character references of HTML5 ("&eacute;", "&NotEqualTilde;"), each with the
// characters it stands for.
#include <cstddef>
#include <string_view>

namespace zf {

// The longest name of the table, in characters.
inline constexpr std::size_t kLongestEntityName = 31;

// The UTF-8 of the entity named name (without "&" and ";"); empty when HTML5 names none so.
std::string_view html_entity(std::string_view name);

}  // namespace zf
