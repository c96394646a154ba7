#include "import/balanced_rows.h"

#include <climits>

namespace quimbelo {

namespace {

struct Word {
  std::size_t start;
  int length;
};

// The bytes of words first to last - 1 on one row.
int row_length(const std::vector<Word>& words, std::size_t first, std::size_t last) {
  return static_cast<int>(words[last - 1].start + static_cast<std::size_t>(words[last - 1].length) -
                          words[first].start);
}

}  // namespace

bool balanced_rows(std::string_view text, int width, int extra, std::vector<std::string>& rows) {
  std::vector<Word> words;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    if (end > at) words.push_back({at, static_cast<int>(end - at)});
    at = end + 1;
  }
  const std::size_t n = words.size();
  if (n == 0) return true;
  for (const Word& w : words) {
    if (w.length > width) return false;
  }
  // The fewest rows: filling each row as far as it goes gives them.
  int fewest = 1;
  for (std::size_t first = 0, i = 1; i < n; ++i) {
    if (row_length(words, first, i + 1) > width) {
      ++fewest;
      first = i;
    }
  }
  // cost[r][i]: the least sum of squared room left on r rows that hold words i to the end;
  // the last row counts too, so a lone last word costs as much as it looks.
  std::size_t k = static_cast<std::size_t>(fewest + extra);
  if (k > n) k = n;
  std::vector<std::vector<long>> cost(k + 1, std::vector<long>(n + 1, LONG_MAX));
  std::vector<std::vector<std::size_t>> next(k + 1, std::vector<std::size_t>(n + 1, n));
  cost[0][n] = 0;
  for (std::size_t r = 1; r <= k; ++r) {
    for (std::size_t i = n; i-- > 0;) {
      for (std::size_t j = i + 1; j <= n; ++j) {
        int length = row_length(words, i, j);
        if (length > width) break;
        if (cost[r - 1][j] == LONG_MAX) continue;
        long room = width - length;
        long c = cost[r - 1][j] + room * room;
        if (c < cost[r][i]) {
          cost[r][i] = c;
          next[r][i] = j;
        }
      }
    }
  }
  for (std::size_t r = k, i = 0; r > 0; --r) {
    std::size_t j = next[r][i];
    rows.emplace_back(
        text.substr(words[i].start, static_cast<std::size_t>(row_length(words, i, j))));
    i = j;
  }
  return true;
}

}  // namespace quimbelo
