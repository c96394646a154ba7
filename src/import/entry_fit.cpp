#include "import/entry_fit.h"

#include "screen/entry_layout.h"
#include "screen/text_record.h"

namespace quimbelo {

namespace {

// A row of the frame: one text, with the input line of each of its bytes.
struct Row {
  std::string text;
  std::vector<int> lines;
};

using Rows = std::vector<Row>;

// The colour code whose SGR sequence is longest: the entry then fits under every colour.
constexpr char kWidestColor[] = "1";

void add_word(Row& row, const std::string& word, int line) {
  if (!row.text.empty()) {
    row.text += ' ';
    row.lines.push_back(line);
  }
  row.text += word;
  row.lines.insert(row.lines.end(), word.size(), line);
}

// The words of lines filled into rows of at most the inner box's width; a word longer than
// that is cut where the row ends.
void flow_words(const std::vector<EntryLine>& lines, std::size_t first, std::size_t count,
                Rows& rows) {
  Row row;
  for (std::size_t i = first; i < first + count; ++i) {
    const std::string& text = lines[i].text;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find(' ', at);
      if (end == std::string::npos) end = text.size();
      std::string word = text.substr(at, end - at);
      at = end + 1;
      if (word.empty()) continue;
      while (word.size() > static_cast<std::size_t>(kInnerBoxWidth)) {
        if (!row.text.empty()) rows.push_back(std::move(row));
        row = Row{};
        add_word(row, word.substr(0, kInnerBoxWidth), lines[i].number);
        rows.push_back(std::move(row));
        row = Row{};
        word.erase(0, kInnerBoxWidth);
      }
      std::size_t needed = row.text.empty() ? word.size() : row.text.size() + 1 + word.size();
      if (needed > static_cast<std::size_t>(kInnerBoxWidth)) {
        rows.push_back(std::move(row));
        row = Row{};
      }
      add_word(row, word, lines[i].number);
    }
  }
  if (!row.text.empty()) rows.push_back(std::move(row));
}

enum class Breaks : uint8_t {
  as_written,      // every line a row, as the author broke them
  stanzas_filled,  // a stanza with a line too long for a row has its words filled into rows
  without_gaps,    // the same, without the empty lines between stanzas
  reflowed,        // all words filled into rows
  lines_cut,       // only the lines too long for a row flow on, into rows of their own: full
                   // rows can be too many bytes for a line of the screen file where these fit
};

void rows_of(const std::vector<EntryLine>& lines, Breaks breaks, Rows& rows) {
  rows.clear();
  if (breaks == Breaks::reflowed) {
    flow_words(lines, 0, lines.size(), rows);
    return;
  }
  const std::size_t width = static_cast<std::size_t>(kInnerBoxWidth);
  for (std::size_t i = 0; i < lines.size();) {
    if (lines[i].text.empty()) {
      if (breaks != Breaks::without_gaps) rows.push_back(Row{});
      ++i;
      continue;
    }
    // A stanza: the lines up to the next empty one.
    std::size_t end = i;
    bool too_long = false;
    for (; end < lines.size() && !lines[end].text.empty(); ++end) {
      too_long = too_long || lines[end].text.size() > width;
    }
    if (too_long && breaks != Breaks::as_written && breaks != Breaks::lines_cut) {
      // Cutting the long line alone would leave its last words on a row of their own.
      flow_words(lines, i, end - i, rows);
    } else {
      for (; i < end; ++i) {
        const EntryLine& line = lines[i];
        if (line.text.size() <= width) {
          rows.push_back(Row{line.text, std::vector<int>(line.text.size(), line.number)});
        } else if (breaks == Breaks::lines_cut) {
          flow_words(lines, i, 1, rows);
        } else {
          rows.push_back(Row{line.text, {}});  // too long as written: this way cannot fit
        }
      }
    }
    i = end;
  }
}

bool all_fit(const Rows& rows) {
  for (const Row& row : rows) {
    if (row.text.size() > static_cast<std::size_t>(kInnerBoxWidth)) return false;
  }
  return true;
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
      dollars.push_back({row->lines.empty() ? 0 : row->lines[i], k + 1, marker});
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

// Tries every placement of the rows; the first that fits is kept in fitted.
bool place(const Rows& quote, const Rows& attribution, FittedEntry& fitted, int& best_excess,
           FitFailure& best_failure, int& best_record) {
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
    int excess = 0;
    int record = 0;
    FitFailure failure = fit_failure_of(fitted.line, excess, record);
    if (failure == FitFailure::none) return true;
    if (best_failure == FitFailure::none || excess < best_excess) {
      best_failure = failure;
      best_excess = excess;
      best_record = record;
    }
  }
  return false;
}

}  // namespace

void fit_entry(const std::vector<EntryLine>& quote, const std::vector<EntryLine>& attribution,
               FittedEntry& fitted) {
  fitted = FittedEntry{};
  Rows quote_rows;
  Rows attribution_rows;
  FitFailure best_failure = FitFailure::none;
  int best_excess = 0;
  int best_record = 0;
  int fewest_rows = 0;
  for (Breaks breaks : {Breaks::as_written, Breaks::stanzas_filled, Breaks::without_gaps,
                        Breaks::reflowed, Breaks::lines_cut}) {
    rows_of(quote, breaks, quote_rows);
    rows_of(attribution, breaks == Breaks::as_written ? breaks : Breaks::stanzas_filled,
            attribution_rows);
    if (!all_fit(quote_rows) || !all_fit(attribution_rows)) continue;
    int rows = static_cast<int>(quote_rows.size() + attribution_rows.size());
    if (fewest_rows == 0 || rows < fewest_rows) fewest_rows = rows;
    if (rows > kEntryTextCount) continue;
    if (place(quote_rows, attribution_rows, fitted, best_excess, best_failure, best_record)) {
      fitted.reflowed = breaks != Breaks::as_written;
      return;
    }
  }
  fitted.line.clear();
  fitted.dollars.clear();
  if (best_failure != FitFailure::none) {
    fitted.failure = best_failure;
    fitted.excess = best_excess;
    fitted.record = best_record;
  } else {
    fitted.failure = FitFailure::rows;
    fitted.excess = fewest_rows - kEntryTextCount;
  }
}

}  // namespace quimbelo
