// Lists written on one line, as options, settings and PATH hold them: the items between
// separators, each as it stands.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace host {

// The items of text between separators; empty text is one empty item, as is the space
// between two separators in a row.
inline std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> items;
  for (size_t at = 0; at <= text.size();) {
    const size_t end = std::min(text.find(separator, at), text.size());
    items.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return items;
}

}  // namespace host
