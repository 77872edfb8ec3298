// SPDX-License-Identifier: MIT
#include "level_renumber.h"

#include <algorithm>
#include <cctype>

#include "level/level_file.h"
#include "number_argument.h"
#include "util/atomic_file.h"
#include "util/regular_file.h"

namespace pw {

namespace {

// The cast keeps bytes above 127 from reaching std::isdigit as negative values, which it does not
// accept.
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The number written at text[at..) and how many digits it has; 0 when none.
int numberAt(const std::string& text, size_t at, size_t& digits) {
  digits = 0;
  int n = 0;
  // At most four digits are read, so n stays small; a level number needs no more than two.
  while (at + digits < text.size() && isDigit(text[at + digits]) && digits < 4) {
    n = n * 10 + (text[at + digits] - '0');
    ++digits;
  }
  // A fifth digit voids the number: for "12345" the loop reads 1234, sees '5', and the function
  // returns 0 with digits 0, so the caller leaves the text alone.
  if (at + digits < text.size() && isDigit(text[at + digits])) digits = 0;  // too long to be a level
  return digits == 0 ? 0 : n;
}

// Numbers outside 1..20, or past the end of the table, map to 0, which every caller takes as
// "leave unchanged"; for example, 21 and 0 both give 0.
int mapped(int n, const std::vector<int>& oldToNew) {
  return n >= 1 && n <= kRenumberedLevels && static_cast<size_t>(n) < oldToNew.size() ? oldToNew[n] : 0;
}

// Each line keeps its '\n', so joining the lines again gives back the text exactly; the last line
// may lack one, and empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

// The level number of a table row "| N | ...", else 0.
int rowNumber(const std::string& line) {
  // A row is "| ", a number of up to four digits, then " |": "| 7 | Seven |" gives 7. "| Level |"
  // and "|---|" give 0, and so does a row numbered 0.
  if (line.compare(0, 2, "| ") != 0) return 0;
  size_t digits = 0;
  const int n = numberAt(line, 2, digits);
  return digits > 0 && line.compare(2 + digits, 2, " |") == 0 ? n : 0;
}

// Whether the mention text[from..to) is an end of a range such as
// "Level1.lev .. Level20.lev", which names the sequence, not a level.
bool inRange(const std::string& text, size_t from, size_t to) {
  // The window looks at up to 12 characters on each side, clamped at the text's start and end. In
  // "Level1.lev .. Level20.lev", the text after Level1 holds "..", and the text before Level20
  // does too.
  const size_t before = from >= 12 ? from - 12 : 0;
  return text.substr(before, from - before).find("..") != std::string::npos ||
         text.substr(to, 12).find("..") != std::string::npos;
}

}  // namespace

bool parseLevelOrder(const std::string& text, std::vector<int>& oldToNew, std::string& error) {
  // Index 0 is unused, and a 0 entry means "not named yet", which is how a repeated number is
  // caught.
  oldToNew.assign(kRenumberedLevels + 1, 0);
  int position = 0;
  for (const std::string& item : listItems(text)) {
    int old = 0;
    if (!parseWholeNumber(item.c_str(), 1, kRenumberedLevels, old)) {
      error = "'" + item + "' is not a level number from 1 to 20";
      return false;
    }
    if (oldToNew[static_cast<size_t>(old)] != 0) {
      error = "level " + item + " is named twice";
      return false;
    }
    if (++position > kRenumberedLevels) break;
    oldToNew[static_cast<size_t>(old)] = position;
  }
  // Fewer than 20 items end here. For "3,1,2" the table holds [3]=1, [1]=2 and [2]=3, position is
  // 3, and the error says "not 3".
  if (position != kRenumberedLevels) {
    error = "the order must name each of the 20 levels once, not " + std::to_string(position);
    return false;
  }
  return true;
}

// The output is built from the unchanged input in a single pass, so a swap of 1 and 2 turns
// "Level1 Level2" into "Level2 Level1" and does not map anything twice. A single space after the
// word is allowed: "Level 7" with 7 mapped to 3 becomes "Level 3".
std::string renumberMentions(const std::string& text, const std::vector<int>& oldToNew) {
  static const std::string kWord = "Level";
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const size_t hit = text.find(kWord, i);
    if (hit == std::string::npos) break;
    size_t at = hit + kWord.size();
    if (at < text.size() && text[at] == ' ') ++at;
    size_t digits = 0;
    const int n = numberAt(text, at, digits);
    const int to = digits > 0 && !inRange(text, hit, at + digits) ? mapped(n, oldToNew) : 0;
    if (to == 0) {
      // Only the word itself is copied, so the scan resumes just after it; any digits left
      // unmapped are copied by a later step.
      out.append(text, i, hit + kWord.size() - i);
      i = hit + kWord.size();
      continue;
    }
    out.append(text, i, at - i);
    out += std::to_string(to);
    i = at + digits;
  }
  out.append(text, i, std::string::npos);
  return out;
}

// A run of consecutive table rows is gathered, each row is renumbered, and the run is sorted by
// its new numbers. All other lines pass through renumberMentions unchanged in place.
std::string renumberMarkdown(const std::string& text, const std::vector<int>& oldToNew) {
  std::vector<std::string> lines = splitLines(text);
  std::string out;
  for (size_t i = 0; i < lines.size();) {
    if (rowNumber(lines[i]) == 0) {
      out += renumberMentions(lines[i], oldToNew);
      ++i;
      continue;
    }
    std::vector<std::pair<int, std::string>> rows;
    for (; i < lines.size() && rowNumber(lines[i]) != 0; ++i) {
      const std::string& line = lines[i];
      size_t digits = 0;
      const int old = numberAt(line, 2, digits);
      // A row whose number has no mapping, such as 21, keeps its old number and sorts among the
      // others by it.
      const int to = mapped(old, oldToNew) != 0 ? mapped(old, oldToNew) : old;
      rows.emplace_back(to, "| " + std::to_string(to) + renumberMentions(line.substr(2 + digits), oldToNew));
    }
    // The sort is stable, so rows that share a number keep their order. With the order "3,1,2",
    // the rows 1, 2, 3 become 2, 3, 1 and are printed as old 3, old 1, old 2.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& row : rows) out += row.second;
  }
  return out;
}

bool renumberNameArray(std::string& source, const std::vector<int>& oldToNew, std::string& error) {
  const size_t array = source.find("kLevelNames");
  // Once a search fails, npos carries through the later ones, so the single check below covers all
  // three searches.
  const size_t open = array == std::string::npos ? array : source.find('{', array);
  const size_t close = open == std::string::npos ? open : source.find("};", open);
  if (close == std::string::npos) {
    error = "no kLevelNames array";
    return false;
  }
  // Where each quoted name starts and ends, in order.
  std::vector<std::pair<size_t, size_t>> names;
  // The scan stops when the next quote lies at or past the "};" (npos counts as past it). An
  // unpaired quote also ends the scan.
  for (size_t at = open; (at = source.find('"', at)) < close;) {
    const size_t end = source.find('"', at + 1);
    if (end >= close) break;
    names.emplace_back(at, end + 1);
    at = end + 1;
  }
  if (names.size() < static_cast<size_t>(kRenumberedLevels)) {
    error = "kLevelNames holds " + std::to_string(names.size()) + " names, not 20 and the closing level's";
    return false;
  }
  // oldToNew must map every old level to a value in 1..20 once, as parseLevelOrder ensures; each
  // slot of moved is then filled exactly once.
  std::vector<std::string> moved(kRenumberedLevels);
  for (int old = 1; old <= kRenumberedLevels; ++old) {
    const auto& span = names[static_cast<size_t>(old - 1)];
    moved[static_cast<size_t>(oldToNew[static_cast<size_t>(old)] - 1)] =
        source.substr(span.first, span.second - span.first);
  }
  // Laid out again four to a line, as the file has them.
  std::string list;
  // Names past the 20th keep their places. With 21 names the list fills six lines, and the last
  // line holds one name. Anything else between the braces, such as comments, is replaced by this
  // list.
  for (size_t k = 0; k < names.size(); ++k) {
    const std::string name =
        k < moved.size() ? moved[k] : source.substr(names[k].first, names[k].second - names[k].first);
    list += (k % 4 == 0 ? "\n    " : " ") + name + ",";
  }
  source.replace(open + 1, close - open - 1, list + "\n");
  return true;
}

bool renumberLevelList(std::string& source, const std::string& listName, const std::vector<int>& oldToNew,
                       std::string& error) {
  // Declared as NAME[] = {...}; or, while empty, as std::array<..., 0> NAME{}.
  size_t list = source.find(listName + "[]");
  if (list == std::string::npos) list = source.find(listName + "{");
  const size_t open = list == std::string::npos ? list : source.find('{', list);
  // An empty list written as "NAME{}" has nothing to renumber and counts as success.
  if (open != std::string::npos && source.compare(open, 2, "{}") == 0) return true;
  const size_t close = open == std::string::npos ? open : source.find("};", open);
  if (close == std::string::npos) {
    error = "no " + listName + " list";
    return false;
  }
  std::string body = source.substr(list, close - list);
  std::string out;
  size_t i = 0;
  // Every '{' in the body is examined. Only those followed by a number and a comma are entries:
  // "{7, " with 7 mapped to 3 becomes "{3, ". The array's own opening brace, which is followed by
  // other text, is copied unchanged.
  for (size_t at; (at = body.find('{', i)) != std::string::npos;) {
    size_t digits = 0;
    const int n = numberAt(body, at + 1, digits);
    const int to = digits > 0 && body.compare(at + 1 + digits, 1, ",") == 0 ? mapped(n, oldToNew) : 0;
    out.append(body, i, at + 1 - i);
    i = at + 1;
    if (to != 0) {
      out += std::to_string(to);
      i += digits;
    }
  }
  out.append(body, i, std::string::npos);
  source.replace(list, close - list, out);
  return true;
}

namespace {

// A level file has one size; the texts (sources, solutions, README, code)
// are pages. A larger file, a pipe or a device is refused unread.
constexpr size_t kMaxTextBytes = 16 << 20;

// False with "cannot read PATH: reason".
bool readFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
  const FileReadResult read = readRegularFile(path.c_str(), maxBytes, out);
  if (!read.ok) error = "cannot read " + path + ": " + read.reason;
  return read.ok;
}

// Texts of any kind are capped at kMaxTextBytes; level files pass their own size limit to the
// overload above.
bool readFile(const std::string& path, std::string& out, std::string& error) {
  return readFile(path, kMaxTextBytes, out, error);
}

// False with "cannot write PATH: reason"; the old file is then untouched.
bool writeFile(const std::string& path, const std::string& bytes, std::string& error) {
  const FileWriteResult written = writeFileAtomically(path.c_str(), bytes.data(), bytes.size());
  if (!written.ok) error = "cannot write " + path + ": " + written.reason;
  return written.ok;
}

// The three files of one level, held in memory between the read pass and the write pass.
struct LevelFiles {
  std::string level, source, solution;
};

// These paths are fixed relative to root; n is a level number in 1..20.
std::string levelPath(const std::string& root, int n) { return root + "/data/Level" + std::to_string(n) + ".lev"; }
std::string sourcePath(const std::string& root, int n) {
  return root + "/data/levels/src/Level" + std::to_string(n) + ".txt";
}
std::string solutionPath(const std::string& root, int n) {
  return root + "/data/levels/solutions/Level" + std::to_string(n) + ".txt";
}

// A file rewritten by `change`; false with a reason.
template <typename Change>
bool rewrite(const std::string& path, Change change, std::string& error) {
  std::string text;
  // The calls short-circuit: a failed read or change writes nothing. change edits the text in
  // place and fills the error string when it fails.
  return readFile(path, text, error) && change(text, error) && writeFile(path, text, error);
}

// The tests' lists of levels with known faults, whose entries start "{N, ".
struct LevelList {
  const char* file;
  const char* name;
};
// The check pass and the write pass both walk this same table.
constexpr LevelList kLevelLists[] = {
    {"tests/level_guard_test.cpp", "kOpenShortcuts"},
    {"tests/level_start_picture_test.cpp", "kKnownUnreadable"},
};

// Fails with a reason.
bool fail(const std::string& why, std::string& error) {
  error = why;
  return false;
}

}  // namespace

bool renumberCheckout(const std::string& root, const std::vector<int>& oldToNew, std::string& error) {
  // Everything is read before anything is written, so a missing file leaves
  // the checkout as it was.
  std::vector<LevelFiles> files(kRenumberedLevels + 1);
  // All 60 level, source and solution files are held in memory. Writing old Level3's files as
  // Level1 therefore cannot overwrite a file that has not been read yet.
  for (int n = 1; n <= kRenumberedLevels; ++n) {
    LevelFiles& f = files[static_cast<size_t>(n)];
    if (!readFile(levelPath(root, n), kLevelFileSize, f.level, error) ||
        !readFile(sourcePath(root, n), f.source, error) || !readFile(solutionPath(root, n), f.solution, error))
      return false;
  }
  const std::string readme = root + "/data/levels/README.md";
  const std::string names = root + "/src/level/level_sequence.cpp";
  std::string text;
  // The README is read here only to prove it is readable; text is reused by the next read.
  if (!readFile(readme, text, error)) return false;
  // The arrays are checked before the first write, too.
  if (!readFile(names, text, error)) return false;
  // This change is made on a scratch copy only to check that the array parses; the result is
  // discarded, and the write pass reads the file again.
  if (!renumberNameArray(text, oldToNew, error)) return fail(names + ": " + error, error);
  for (const LevelList& list : kLevelLists) {
    if (!readFile(root + "/" + list.file, text, error)) return false;
    if (!renumberLevelList(text, list.name, oldToNew, error)) return fail(std::string(list.file) + ": " + error, error);
  }

  for (int old = 1; old <= kRenumberedLevels; ++old) {
    const LevelFiles& f = files[static_cast<size_t>(old)];
    const int n = oldToNew[static_cast<size_t>(old)];
    // Level bytes are copied unchanged under the new number, while sources and solutions also have
    // their mentions renumbered. The function stops at the first failed write and returns false.
    if (!writeFile(levelPath(root, n), f.level, error) ||
        !writeFile(sourcePath(root, n), renumberMentions(f.source, oldToNew), error) ||
        !writeFile(solutionPath(root, n), renumberMentions(f.solution, oldToNew), error))
      return false;
  }
  // The comma operator stores the new README and then returns true, because renumberMarkdown has
  // no way to fail.
  if (!rewrite(
          readme, [&](std::string& t, std::string&) { return t = renumberMarkdown(t, oldToNew), true; }, error) ||
      !rewrite(
          names, [&](std::string& t, std::string& e) { return renumberNameArray(t, oldToNew, e); }, error))
    return false;
  for (const LevelList& list : kLevelLists) {
    const auto change = [&](std::string& t, std::string& e) { return renumberLevelList(t, list.name, oldToNew, e); };
    if (!rewrite(root + "/" + list.file, change, error)) return false;
  }
  return true;
}

}  // namespace pw
