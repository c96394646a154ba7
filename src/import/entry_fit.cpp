#include "import/entry_fit.h"

#include <algorithm>

#include "import/balanced_rows.h"
#include "screen/entry_layout.h"
#include "screen/text_record.h"

namespace quimbelo {

namespace {

// A row of the frame: one text, and the input line it begins on.
struct Row {
  std::string text;
  int line;
};

using Rows = std::vector<Row>;

// The colour code whose SGR sequence is longest: the entry then fits under every colour.
constexpr char kWidestColor[] = "1";

// The line's words in balanced rows of at most width.
void add_line_rows(const EntryLine& line, int width, Rows& rows) {
  std::vector<std::string> texts;
  static_cast<void>(balanced_rows(single_spaced(line.text), width, 0, texts));
  for (std::string& t : texts) rows.push_back({std::move(t), line.number});
}

// A line of an attribution at least this long may be one that the author's margin wrapped; a
// shorter one ended where the author wanted ("-- Mark Twain" over "Autobiography").
constexpr std::size_t kWrappedLineMinimum = 40;

// The rows of an attribution: its lines as the author broke them, but a last line of one word
// under a long line of several is where the author's margin wrapped the line before, and the
// two are broken evenly into the same two rows. Returns whether it did so.
bool add_attribution_rows(const std::vector<EntryLine>& lines, int width, Rows& rows) {
  const std::size_t first = rows.size();
  for (const EntryLine& line : lines) {
    if (!line.text.empty()) add_line_rows(line, width, rows);
  }
  if (rows.size() < first + 2) return false;
  Row& last = rows[rows.size() - 1];
  Row& before = rows[rows.size() - 2];
  bool lonely = last.line != before.line && last.text.find(' ') == std::string::npos &&
                last.text[0] != '-' && before.text.find(' ') != std::string::npos &&
                before.text.size() >= kWrappedLineMinimum;
  if (!lonely) return false;
  const std::string words = before.text + ' ' + last.text;
  std::vector<std::string> even;
  for (int extra = 0; extra <= 1 && even.size() != 2; ++extra) {
    even.clear();
    static_cast<void>(balanced_rows(words, width, extra, even));
  }
  if (even.size() != 2 || even[1] == last.text) return false;
  before.text = even[0];
  last.text = even[1];
  return true;
}

// The words of lines first to end - 1, one paragraph, in balanced rows of at most width.
void add_paragraph_rows(const std::vector<EntryLine>& lines, std::size_t first, std::size_t end,
                        int width, int extra, Rows& rows) {
  std::string words;
  std::vector<int> word_lines;  // the input line of each word
  for (std::size_t i = first; i < end; ++i) {
    std::string line = single_spaced(lines[i].text);
    if (line.empty()) continue;
    if (!words.empty()) words += ' ';
    words += line;
    word_lines.insert(word_lines.end(), 1 + std::count(line.begin(), line.end(), ' '),
                      lines[i].number);
  }
  std::vector<std::string> texts;
  static_cast<void>(balanced_rows(words, width, extra, texts));
  std::size_t word = 0;
  for (std::string& t : texts) {
    rows.push_back({t, word < word_lines.size() ? word_lines[word] : lines[first].number});
    word += 1 + static_cast<std::size_t>(std::count(t.begin(), t.end(), ' '));
  }
}

// The rows of prose or verse from line first on, with an empty row between stanzas where gaps.
void body_rows(const std::vector<EntryLine>& lines, std::size_t first, EntryShape shape, int width,
               int extra, bool gaps, Rows& rows) {
  for (std::size_t i = first; i < lines.size();) {
    if (lines[i].text.empty()) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < lines.size() && !lines[end].text.empty()) ++end;
    if (gaps && !rows.empty()) rows.push_back({"", lines[i].number});
    if (shape == EntryShape::verse) {
      for (std::size_t k = i; k < end; ++k) add_line_rows(lines[k], width, rows);
    } else {
      add_paragraph_rows(lines, i, end, width, extra, rows);
    }
    i = end;
  }
}

// Art as drawn: its rows without the indentation they all share, each padded with blanks to
// the widest, so that centring moves them all alike.
void art_rows(const std::vector<EntryLine>& lines, Rows& rows, std::size_t& width) {
  std::size_t indent = std::string::npos;
  width = 0;
  for (const EntryLine& line : lines) {
    std::size_t first = line.text.find_first_not_of(' ');
    if (first != std::string::npos && first < indent) indent = first;
  }
  if (indent == std::string::npos) indent = 0;
  for (const EntryLine& line : lines) {
    std::string text = line.text.size() > indent ? line.text.substr(indent) : "";
    if (text.size() > width) width = text.size();
    rows.push_back({text, line.number});
  }
  for (Row& row : rows) row.text.resize(width, ' ');
}

bool longest_word_over(const std::vector<EntryLine>& lines, int width, int& excess) {
  for (const EntryLine& line : lines) {
    std::string words = single_spaced(line.text);
    for (std::size_t at = 0; at < words.size();) {
      std::size_t end = words.find(' ', at);
      if (end == std::string::npos) end = words.size();
      int length = static_cast<int>(end - at);
      if (length > width && length - width > excess) excess = length - width;
      at = end + 1;
    }
  }
  return excess > 0;
}

struct Placement {
  const Row* texts[kEntryTextCount];
};

// Where the quote's rows may start among the texts left to them, the best first: centred, or
// at the bottom where its last row holds a "$", which only the last text keeps.
int starts_to_try(int room, int rows, bool dollar_last, bool bottom_free, int (&starts)[7]) {
  int n = 0;
  int free = room - rows;
  int centre = free / 2;
  if (dollar_last && bottom_free) starts[n++] = free;
  for (int d = 0; d <= free; ++d) {
    for (int s : {centre - d, centre + d}) {
      if (s < 0 || s > free) continue;
      bool seen = false;
      for (int i = 0; i < n; ++i) seen = seen || starts[i] == s;
      if (!seen) starts[n++] = s;
    }
  }
  return n;
}

// A "$" followed by a digit 2 to 6 reads as a marker wherever it stands.
bool makes_marker(const std::string& text, std::size_t i) {
  return i + 1 < text.size() && text[i + 1] >= '2' && text[i + 1] <= '6';
}

// A "$" that only the last text keeps as it is.
bool holds_dollar(const Row& row) {
  for (std::size_t i = row.text.find('$'); i != std::string::npos; i = row.text.find('$', i + 1)) {
    if (!makes_marker(row.text, i)) return true;
  }
  return false;
}

// The entry line of the placed rows; a "$" that would end a text early, or make a marker in
// the last one, is replaced and noted.
void build_line(const Placement& p, std::string& line, std::vector<DollarReplaced>& dollars) {
  line.clear();
  dollars.clear();
  for (int k = 0; k < kEntryTextCount; ++k) {
    if (k > 0) {
      line += '$';
      line += static_cast<char>('1' + k);
    }
    const Row* row = p.texts[k];
    if (row == nullptr) continue;
    std::string text = row->text;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '$') continue;
      bool marker = makes_marker(text, i);
      if (k == kEntryTextCount - 1 && !marker) continue;
      text[i] = kDollarStandIn;
      dollars.push_back({row->line, k + 1, marker});
    }
    line += text;
  }
}

// 0 when the line fits, or how it does not.
FitFailure fit_failure_of(const std::string& line, int& excess, int& record) {
  int over = static_cast<int>(line.size()) - kTextMaximum;
  if (over > 0) {
    excess = over;
    return FitFailure::line_bytes;
  }
  EntryLayout layout{};
  TextView view(reinterpret_cast<const uint8_t*>(line.data()), static_cast<int>(line.size()));
  layout_entry(view, kWidestColor, layout);
  int first = text_record_excess(layout, 0, "");
  int second = text_record_excess(layout, kTextsPerRecord, kScreenFileEnd);
  if (first <= 0 && second <= 0) return FitFailure::none;
  excess = first > second ? first : second;
  record = first > second ? kFirstTextRecord : kFirstTextRecord + 1;
  return FitFailure::record_bytes;
}

// The best failure seen so far, for the finding when nothing fits.
struct Failure {
  FitFailure failure;
  int excess;
  int record;
};

// Tries every placement of the rows; the first that fits is kept in fitted.
bool place(const Rows& quote, const Rows& attribution, FittedEntry& fitted, Failure& best) {
  const int m = static_cast<int>(attribution.size());
  const int q = static_cast<int>(quote.size());
  const int room = kEntryTextCount - m;
  int starts[7];
  bool dollar_last = q > 0 && holds_dollar(quote.back());
  int n = starts_to_try(room, q, dollar_last, m == 0, starts);
  for (int i = 0; i < n; ++i) {
    Placement p{};
    for (int r = 0; r < q; ++r) p.texts[starts[i] + r] = &quote[static_cast<std::size_t>(r)];
    for (int r = 0; r < m; ++r) p.texts[room + r] = &attribution[static_cast<std::size_t>(r)];
    build_line(p, fitted.line, fitted.dollars);
    Failure f{FitFailure::none, 0, 0};
    f.failure = fit_failure_of(fitted.line, f.excess, f.record);
    if (f.failure == FitFailure::none) return true;
    if (best.failure == FitFailure::none || best.failure == FitFailure::rows ||
        f.excess < best.excess) {
      best = f;
    }
  }
  return false;
}

// Whether the rows are the author's lines, one for one.
bool as_written(const std::vector<EntryLine>& lines, const Rows& rows) {
  std::size_t r = 0;
  for (const EntryLine& line : lines) {
    std::string text = single_spaced(line.text);
    if (text.empty()) continue;
    while (r < rows.size() && rows[r].text.empty()) ++r;
    if (r == rows.size() || rows[r].text != text) return false;
    ++r;
  }
  while (r < rows.size() && rows[r].text.empty()) ++r;
  return r == rows.size();
}

// The fewest bytes the entry line of prose or verse can have: every word, a blank between two
// words wherever a row break cannot stand in for it, and the markers.
int least_line_bytes(const std::vector<EntryLine>& quote,
                     const std::vector<EntryLine>& attribution) {
  int bytes = 0;
  int words = 0;
  for (const std::vector<EntryLine>* lines : {&quote, &attribution}) {
    for (const EntryLine& line : *lines) {
      std::string text = single_spaced(line.text);
      if (text.empty()) continue;
      bytes += static_cast<int>(text.size()) + 1;
      words += 1 + static_cast<int>(std::count(text.begin(), text.end(), ' '));
    }
  }
  int breaks = words < kEntryTextCount ? words : kEntryTextCount;
  return bytes - breaks + (kEntryTextCount - 1) * kMarkerLength;
}

void fail(FittedEntry& fitted, const Failure& failure) {
  fitted.line.clear();
  fitted.dollars.clear();
  fitted.failure = failure.failure;
  fitted.excess = failure.excess;
  fitted.record = failure.record;
}

}  // namespace

void fit_entry(const std::vector<EntryLine>& quote, const std::vector<EntryLine>& attribution,
               FittedEntry& fitted) {
  fitted = FittedEntry{};
  const ShapeOfEntry shape =
      quote.empty() ? ShapeOfEntry{EntryShape::prose, false} : shape_of(quote);
  fitted.shape = shape.body;
  fitted.heading = shape.heading;
  Failure best{FitFailure::none, 0, 0};
  Rows quote_rows;
  Rows attribution_rows;
  int long_word = 0;
  if (shape.body != EntryShape::art && longest_word_over(quote, kInnerBoxWidth, long_word)) {
    return fail(fitted, {FitFailure::long_word, long_word, 0});
  }
  if (longest_word_over(attribution, kInnerBoxWidth, long_word)) {
    return fail(fitted, {FitFailure::long_word, long_word, 0});
  }
  // Most entries that cannot fit are far too long: no arrangement of rows needs trying.
  int least = least_line_bytes(quote, attribution);
  if (shape.body != EntryShape::art && least > kTextMaximum) {
    return fail(fitted, {FitFailure::line_bytes, least - kTextMaximum, 0});
  }
  if (shape.body == EntryShape::art) {
    std::size_t width = 0;
    art_rows(quote, quote_rows, width);
    int rows_over = static_cast<int>(quote_rows.size()) - kEntryTextCount;
    int columns_over = static_cast<int>(width) - kInnerBoxWidth;
    if (rows_over > 0 || columns_over > 0) {
      return fail(fitted,
                  {FitFailure::art_size, rows_over > columns_over ? rows_over : columns_over,
                   rows_over > 0 ? 0 : 1});
    }
  }
  int fewest_rows = 0;
  // Prose may take more rows than the fewest: the line is then shorter by a blank a row.
  const int most_extra = shape.body == EntryShape::prose ? kEntryTextCount - 1 : 0;
  for (bool gaps : {true, false}) {
    for (int width = kAiredRowWidth; width <= kInnerBoxWidth; ++width) {
      for (int extra = 0; extra <= most_extra; ++extra) {
        if (shape.body != EntryShape::art) {
          quote_rows.clear();
          if (shape.heading) quote_rows.push_back({single_spaced(quote[0].text), quote[0].number});
          body_rows(quote, shape.heading ? 1 : 0, shape.body, width, extra, gaps, quote_rows);
        }
        attribution_rows.clear();
        bool attribution_reflowed = add_attribution_rows(attribution, width, attribution_rows);
        int rows = static_cast<int>(quote_rows.size() + attribution_rows.size());
        if (fewest_rows == 0 || rows < fewest_rows) fewest_rows = rows;
        if (rows > kEntryTextCount) break;  // more rows only come with more extra
        if (place(quote_rows, attribution_rows, fitted, best)) {
          fitted.reflowed = attribution_reflowed ||
                            (shape.body != EntryShape::art && !as_written(quote, quote_rows));
          return;
        }
      }
    }
  }
  if (best.failure == FitFailure::none) {
    best = {shape.body == EntryShape::art ? FitFailure::art_size : FitFailure::rows,
            fewest_rows - kEntryTextCount, 0};
  }
  fail(fitted, best);
}

}  // namespace quimbelo
