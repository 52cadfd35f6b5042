#pragma once
// Bracket markup to the rich text's tags:
//   [b] [i] [u]          -> <b> <i> <u>
//   [color=#rrggbb]      -> <font color='#rrggbb'>   (6 or 8 hex digits)
//   [size=N]             -> <font size='N'>          (1 to 999)
//   [url=target]         -> <a href='target'>
//   [img]address[/img]   -> <img src='address'/>
// each closed by its [/tag]. A tag it does not know, or one whose value does not read,
// stays as it was written. Quotes and angle brackets in values are escaped.
#include <string>
#include <string_view>

namespace kelm::engine::ui {

class UbbParser {
public:
    std::string Parse(std::string_view text) const;
};

}  // namespace kelm::engine::ui
