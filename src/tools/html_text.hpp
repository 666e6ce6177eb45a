#pragma once
// The plain text of a bank's HTML: what a question shows once its tags are gone and its
// character entities are the characters they stand for.
#include <string>
#include <string_view>

namespace zf {

// UTF-8 text without its tags (a tag that breaks a line, such as <p> or <br>, becomes a blank)
// and with its entities decoded: &#233;, &#xE9; and every name HTML5 gives (&eacute;,
// &ntilde;, &amp;); an entity it does not know stays as written. Into out, replaced (its room
// kept from one text to the next).
void plain_of_html(std::string_view html, std::string& out);

}  // namespace zf
