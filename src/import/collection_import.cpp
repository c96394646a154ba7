#include "import/collection_import.h"

#include <vector>

#include "import/code_page_form.h"
#include "import/encoding_hint.h"
#include "import/entry_fit.h"
#include "import/entry_notes.h"
#include "import/import_program.h"
#include "import/input_decoder.h"
#include "import/source_lines.h"
#include "import/text_sniff.h"
#include "input/entry_list.h"
#include "platform/cp437_glyphs.h"
#include "screen/entry_layout.h"

namespace quimbelo {

namespace {

// An entry is held only up to these bounds, far beyond anything that fits the frame: past them
// it is passed over as it streams by, and only its lines are counted.
constexpr std::size_t kEntryCharacterMaximum = 16384;
constexpr std::size_t kEntryLineMaximum = 512;

struct HeldLine {
  std::size_t start;
  std::size_t length;
};

// One input on its way through, and the scratch space kept from entry to entry.
struct Collection {
  Env& env;
  const std::string& name;
  const ImportSettings& settings;
  ListWriter& list;
  ImportCounts& counts;
  ImportProgress& progress;
  ListFormat format;
  std::string encoding_shown;  // the encoding's name as the lines on standard error show it
  // The line being read.
  std::u32string line = {};
  bool line_oversized = false;
  bool after_cr = false;
  int line_number = 0;
  // A byte that is no character waits for the one after it, which tells whether a letter
  // would read well there; before_invalid is the character before it (0 at a line's start).
  bool invalid_waiting = false;
  uint8_t invalid_byte = 0;
  char32_t before_invalid = 0;
  char32_t last_character = 0;
  // The entry being gathered.
  std::u32string entry_text = {};
  std::vector<HeldLine> entry_lines = {};
  int entry_first_line = 0;
  long entry_line_count = 0;
  bool entry_oversized = false;
  InvalidBytes invalid = {};
  // Scratch.
  std::vector<EntryLine> quote = {};
  std::vector<EntryLine> attribution = {};
  FittedEntry fitted = {};
  std::string converted = {};
};

void tell(Collection& c, const std::string& text) {
  print_error_text(c.env, text);
}

void tell_entry(Collection& c, const std::string& what) {
  if (c.settings.quiet) return;
  tell(c, c.name + ":" + std::to_string(c.entry_first_line) + ": " + what + "\n");
}

// Empty lines at either end of the entry go, and a run of them inside is one.
void trim_empty(std::vector<EntryLine>& lines) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bool empty = lines[i].text.empty();
    // An empty line is kept only after a line with text. From "", A, "", "", B, "" this loop
    // leaves A, "", B, "", and the loop after it drops the last one.
    if (empty && (out == 0 || lines[out - 1].text.empty())) continue;
    // The test avoids moving a line onto itself, which could lose its text.
    if (out != i) lines[out] = std::move(lines[i]);
    ++out;
  }
  while (out > 0 && lines[out - 1].text.empty()) --out;
  lines.resize(out);
}

std::string plural(int n, const char* one, const char* more) {
  return std::to_string(n) + " " + (n == 1 ? one : more);
}

std::string failure_reason(const FittedEntry& f) {
  switch (f.failure) {
    case FitFailure::rows:
      return "it needs " + plural(f.excess, "row", "rows") + " more than the " +
             std::to_string(kEntryTextCount) + " of the frame, with at most " +
             std::to_string(kInnerBoxWidth) + " bytes a row";
    case FitFailure::line_bytes:
      return "its line is " + plural(f.excess, "byte", "bytes") + " longer than the " +
             std::to_string(kTextMaximum) + " that a line of the list holds with its markers";
    case FitFailure::record_bytes:
      return "its texts need " + plural(f.excess, "byte", "bytes") + " more than the " +
             std::to_string(kTextMaximum) + " of record " + std::to_string(f.record) +
             " of the screen file";
    case FitFailure::long_word:
      return "a word in it is " + plural(f.excess, "byte", "bytes") + " longer than a row of " +
             std::to_string(kInnerBoxWidth);
    case FitFailure::art_size:
      return f.record == 0 ? "art " + plural(f.excess, "row", "rows") + " taller than the " +
                                 std::to_string(kEntryTextCount) + " of the frame"
                           : "art " + plural(f.excess, "column", "columns") + " wider than the " +
                                 std::to_string(kInnerBoxWidth) + " of the inner box";
    case FitFailure::none:
      break;
  }
  return "";
}

void count_failure(ImportCounts& counts, FitFailure failure) {
  if (failure == FitFailure::rows) ++counts.passed_rows;
  if (failure == FitFailure::line_bytes) ++counts.passed_line;
  if (failure == FitFailure::record_bytes) ++counts.passed_record;
  if (failure == FitFailure::long_word) ++counts.passed_long_word;
  if (failure == FitFailure::art_size) ++counts.passed_art;
}

std::string dollar_description(const std::vector<DollarReplaced>& dollars) {
  std::string out;
  for (const DollarReplaced& d : dollars) {
    if (!out.empty()) out += "; ";
    out += d.before_digit
               ? "a $ before a digit 2 to 6 in text " + std::to_string(d.text) +
                     " as S, where it reads as a marker"
               : "a $ in text " + std::to_string(d.text) + " as S: only the last text can hold a $";
  }
  return out;
}

// Whether more than a fifth of the entry's bytes but blanks would be the ? of symbols without
// a form: what is left is no longer the author's text (and the checker calls it a failed
// conversion).
bool mostly_unshown_symbols(const Collection& c, const EntryNotes& notes) {
  if (notes.symbols.count == 0) return false;
  long bytes = 0;
  for (const std::vector<EntryLine>* lines : {&c.quote, &c.attribution}) {
    for (const EntryLine& line : *lines) {
      for (char b : line.text) bytes += b != ' ';
    }
  }
  return notes.symbols.count * 5 > bytes;
}

// Converts, fits and adds the entry gathered, or passes it over.
void take_entry(Collection& c) {
  c.quote.clear();
  c.attribution.clear();
  EntryNotes notes{};
  bool in_attribution = false;
  const bool fortune = c.format == ListFormat::fortune;
  for (std::size_t i = 0; i < c.entry_lines.size(); ++i) {
    LineView line(c.entry_text.data() + c.entry_lines[i].start, c.entry_lines[i].length);
    convert_line(line, c.converted, notes);
    if (fortune && !in_attribution && !c.quote.empty() && is_attribution(line)) {
      in_attribution = true;
    }
    (in_attribution ? c.attribution : c.quote)
        .push_back({c.entry_first_line + static_cast<int>(i), c.converted});
  }
  trim_empty(c.quote);
  trim_empty(c.attribution);
  ImportCounts& counts = c.counts;
  if (c.quote.empty() && c.attribution.empty()) {
    ++counts.empty;
    return;
  }
  ++counts.read;
  c.entry_first_line = c.quote.empty() ? c.attribution[0].number : c.quote[0].number;
  const char* encoding = c.encoding_shown.c_str();
  if (!c.settings.keep_unshowable && (notes.letters.count > 0 || notes.invalid.count > 0)) {
    ++(notes.letters.count > 0 ? counts.passed_letters : counts.passed_invalid);
    for (int s = 0; s < kScriptCount; ++s) counts.script_letters[s] += notes.script_letters[s];
    tell_entry(c, "passed over: " + unshowable_reason(notes, encoding));
    return;
  }
  if (!c.settings.keep_unshowable && mostly_unshown_symbols(c, notes)) {
    ++counts.passed_symbols;
    tell_entry(c, "passed over: " + grouped(notes.symbols.count) +
                      " of its characters are symbols without a form in code page 437, more "
                      "than a fifth of it");
    return;
  }
  fit_entry(c.quote, c.attribution, c.fitted);
  if (c.fitted.failure != FitFailure::none) {
    count_failure(counts, c.fitted.failure);
    tell_entry(c, "passed over: " + failure_reason(c.fitted));
    return;
  }
  std::string changes = change_description(notes, encoding);
  std::string dollars = dollar_description(c.fitted.dollars);
  if (!dollars.empty()) changes += (changes.empty() ? "" : "; ") + dollars;
  if (!changes.empty()) tell_entry(c, "written with " + changes);
  counts.changed_letters += notes.letters.count > 0;
  counts.changed_invalid += notes.invalid.count > 0;
  counts.changed_symbols += notes.symbols.count > 0;
  counts.changed_control += notes.controls.count > 0;
  counts.changed_dollar += !c.fitted.dollars.empty();
  counts.transliterated += notes.transliterated > 0;
  counts.sequences += notes.sequences > 0;
  counts.overstrike += notes.overstrike > 0;
  counts.reflowed += c.fitted.reflowed;
  if (c.progress.written + ++counts.written == kEntryCountMaximum + 1) {
    c.progress.unshown_name = c.name;
    c.progress.unshown_line = c.entry_first_line;
  }
  add_to_list(c.env, c.list, c.fitted.line);
}

void finish_entry(Collection& c) {
  if (c.entry_oversized) {
    ++c.counts.read;
    ++c.counts.passed_oversize;
    tell_entry(c, "passed over: far larger than the frame (" + grouped(c.entry_line_count) +
                      (c.entry_line_count == 1 ? " line)" : " lines)"));
  } else if (!c.entry_lines.empty()) {
    take_entry(c);
  }
  c.entry_text.clear();
  c.entry_lines.clear();
  c.entry_oversized = false;
  c.entry_line_count = 0;
}

void add_line_to_entry(Collection& c) {
  if (c.entry_line_count++ == 0) c.entry_first_line = c.line_number;
  if (c.line_oversized || c.entry_lines.size() == kEntryLineMaximum ||
      c.entry_text.size() + c.line.size() > kEntryCharacterMaximum) {
    c.entry_oversized = true;
  }
  if (c.entry_oversized) {
    c.entry_text.clear();
    c.entry_lines.clear();
    return;
  }
  c.entry_lines.push_back({c.entry_text.size(), c.line.size()});
  c.entry_text += c.line;
}

void end_line(Collection& c) {
  ++c.line_number;
  LineView line(c.line);
  if (c.format == ListFormat::lines) {
    add_line_to_entry(c);
    finish_entry(c);
  } else if (!c.line_oversized &&
             (c.format == ListFormat::fortune ? is_fortune_separator(line) : is_blank_line(line))) {
    finish_entry(c);
  } else {
    add_line_to_entry(c);
  }
  c.line.clear();
  c.line_oversized = false;
}

// What may stand next to a letter inside a word: a letter or another byte that is none.
bool is_word_neighbour(char32_t c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c < 0x2000) ||
         c >= kInvalidByteBase;
}

// Counts the waiting byte now that next (0 at a line's end) is known: a letter reads well
// beside another one, but not as the small sign before the capital that opens a word.
void count_waiting_invalid(Collection& c, char32_t next) {
  if (!c.invalid_waiting) return;
  c.invalid_waiting = false;
  bool opens_word = !is_word_neighbour(c.before_invalid);
  bool before_capital = next >= 'A' && next <= 'Z';
  bool in_word = (is_word_neighbour(c.before_invalid) || is_word_neighbour(next)) &&
                 !(opens_word && before_capital);
  count_invalid_byte(c.invalid, c.invalid_byte, in_word);
}

void feed(Collection& c, const std::u32string& characters) {
  for (char32_t ch : characters) {
    if (c.after_cr && ch == '\n') {  // the LF of a CR LF
      c.after_cr = false;
      continue;
    }
    c.after_cr = ch == '\r';
    if (ch == '\n' || ch == '\r') {
      count_waiting_invalid(c, 0);
      c.last_character = 0;
      end_line(c);
      continue;
    }
    count_waiting_invalid(c, ch);
    if (ch >= kInvalidByteBase) {
      c.invalid_waiting = true;
      c.invalid_byte = static_cast<uint8_t>(ch - kInvalidByteBase);
      c.before_invalid = c.last_character;
    }
    c.last_character = ch;
    if (c.line.size() < kEntryCharacterMaximum) {
      c.line.push_back(ch);
    } else {
      c.line_oversized = true;
    }
  }
}

// Fortune when a line of the first block holds only "%", otherwise paragraphs.
ListFormat format_of(const std::u32string& characters) {
  const std::size_t n = characters.size();
  for (std::size_t i = 0; i < n; ++i) {
    bool line_start = i == 0 || characters[i - 1] == '\n' || characters[i - 1] == '\r';
    bool line_end = i + 1 == n || characters[i + 1] == '\n' || characters[i + 1] == '\r';
    if (characters[i] == '%' && line_start && line_end) return ListFormat::fortune;
  }
  return ListFormat::paragraphs;
}

// The lines about the file as a whole: which encoding would decode it, and, when most of its
// entries could not be shown, why.
void tell_file(Collection& c) {
  const ImportCounts& counts = c.counts;
  if (!c.settings.encoding_given && c.invalid.total > 0) {
    const char* best = best_encoding(c.invalid);
    std::string bytes = grouped(c.invalid.total) +
                        (c.invalid.total == 1 ? " byte is" : " bytes are") + " no " +
                        c.encoding_shown + " text";
    tell(c, c.name + ": " + bytes +
                (best != nullptr
                     ? "; it reads as " + std::string(best) + ": import it with --from " + best
                     : "; none of the encodings offered decodes them") +
                "\n");
  }
  long unshowable = counts.passed_letters + counts.passed_invalid;
  if (unshowable > 0 && unshowable * 2 > counts.read) {
    std::string why = counts.passed_letters >= counts.passed_invalid
                          ? std::string(script_name(main_script(counts.script_letters))) +
                                " letters have no form in code page 437"
                          : "its bytes are no " + c.encoding_shown + " text";
    tell(c, c.name + ": " + grouped(unshowable) + " of " + grouped(counts.read) +
                (counts.read == 1 ? " entry" : " entries") + " passed over: " + why + "\n");
  }
}

}  // namespace

// Whether the open file is one read before under another name; notes it when it is not.
bool read_before(Env& env, Handle handle, const std::string& name, ImportProgress& progress) {
  uint64_t device = 0;
  uint64_t inode = 0;
  if (env.file_identity(handle, &device, &inode) != kOk || (device == 0 && inode == 0)) {
    return false;
  }
  for (const SeenFile& seen : progress.seen) {
    if (seen.device == device && seen.inode == inode) {
      print_error_text(env, name + ": the same file as " + seen.name + ", read once\n");
      return true;
    }
  }
  progress.seen.push_back({device, inode, name});
  return false;
}

FileFailure import_input(Env& env, const char* path, const std::string& name, bool rotated,
                         const ImportSettings& settings, ListWriter& list, ImportProgress& progress,
                         ImportCounts& counts) {
  Handle handle = kStandardInput;
  if (path != nullptr) {
    FileFailure opened = failure_of(env, env.open_existing(path, &handle));
    if (opened.error != kOk) return opened;
    if (read_before(env, handle, name, progress)) {
      env.discard(handle);
      return FileFailure{kOk, kNoSystemError};
    }
  }
  Collection c{.env = env,
               .name = name,
               .settings = settings,
               .list = list,
               .counts = counts,
               .progress = progress,
               .format = settings.format,
               .encoding_shown = glyph_name(settings.encoding).text};
  InputDecoder decoder;
  // The options made sure iconv knows the encoding, the one failure open can tell.
  static_cast<void>(decoder.open(settings.encoding));
  uint8_t block[InputDecoder::kBlockMaximum];
  std::u32string characters;
  bool first = true;
  for (;;) {
    std::size_t got = 0;
    ErrorNumber error = env.fetch(handle, block, sizeof block, &got);
    if (error != kOk) {
      FileFailure f = failure_of(env, error);
      if (path != nullptr) env.discard(handle);
      return f;
    }
    characters.clear();
    decoder.decode(block, got, got == 0, characters);
    if (first) {
      first = false;
      // A byte order mark says how the file is encoded; it is no character of the collection.
      if (!characters.empty() && characters.front() == 0xFEFF) characters.erase(0, 1);
      NotText not_text = not_text_reason(block, got, characters);
      if (not_text != NotText::text) {
        if (path != nullptr) env.discard(handle);
        counts.files_not_text += not_text != NotText::strfile_index;
        tell(c, name + ": " + not_text_description(not_text) + ", passed over whole\n");
        tell(c, import_summary(name, counts));
        return FileFailure{kOk, kNoSystemError};
      }
      if (c.format == ListFormat::automatic) c.format = format_of(characters);
    }
    if (rotated) rotate13(characters);
    feed(c, characters);
    if (got == 0) break;
  }
  count_waiting_invalid(c, 0);
  if (!c.line.empty() || c.line_oversized) end_line(c);  // a last line without its end
  finish_entry(c);
  FileFailure closed = failure_of(env, path != nullptr ? env.close(handle) : kOk);
  if (closed.error != kOk) return closed;
  tell_file(c);
  tell(c, import_summary(name, counts));
  return closed;
}

}  // namespace quimbelo
