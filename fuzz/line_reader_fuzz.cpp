// The line reader in both comment rules, with and without its must-have flag, against a plain
// reading of the same text; a rewind reads the same lines again.
#include <cstring>
#include <utility>

#include "common/diagnostics.h"
#include "common/line_reader.h"
#include "fuzz/fuzz_input.h"

namespace {

using lines = std::vector<std::pair<long, std::string>>;

bool is_blank_byte(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// One physical line as the reader must hand it over: up to a NUL byte, the comment cut, the
// blanks at both ends trimmed; empty when the line is skipped.
std::string meaningful(std::string line, comment_rule rule) {
  line = line.substr(0, line.find('\0'));
  if (rule == comment_rule::hash_word) {
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '#' && (i == 0 || is_blank_byte(line[i - 1]))) {
        line.resize(i);
        break;
      }
    }
  }
  size_t first = 0, last = line.size();
  while (first < last && is_blank_byte(line[first])) ++first;
  while (last > first && is_blank_byte(line[last - 1])) --last;
  line = line.substr(first, last - first);
  if (rule == comment_rule::whole_line && !line.empty() && line[0] == '#') return "";
  return line;
}

std::vector<std::string> physical_lines(const std::string& text) {
  std::vector<std::string> result;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    result.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

// A UTF-8 byte-order mark at the start of the text is not part of the first line.
lines plain_reading(const std::string& text, comment_rule rule) {
  lines result;
  std::vector<std::string> physical = physical_lines(text);
  if (!physical.empty() && physical[0].compare(0, 3, "\xEF\xBB\xBF") == 0) {
    physical[0].erase(0, 3);
  }
  for (size_t i = 0; i < physical.size(); ++i) {
    std::string line = meaningful(physical[i], rule);
    if (!line.empty()) result.emplace_back(static_cast<long>(i + 1), line);
  }
  return result;
}

void check_reader(const uint8_t* data, size_t size, comment_rule rule, bool must_have,
                  const lines& expected) {
  line_reader reader{{rule, "Bestand \"%s\" niet gevonden"}};
  attach_data_stream(reader, input_stream(data, size), "fuzz.vec");
  for (int round = 0; round < 2; ++round) {
    for (const auto& [number, text] : expected) {
      fuzz_check(read_data_line(reader, must_have), "a meaningful line was not read");
      fuzz_check(reader.line_number == number, "wrong line number");
      fuzz_check(reader.length == strlen(reader.line), "length is not the line's");
      fuzz_check(text == reader.line, "wrong line text");
    }
    bool ended = false;
    try {
      fuzz_check(!read_data_line(reader, must_have), "a line after the last one");
      fuzz_check(!must_have, "the end of a must-have read was not reported");
      fuzz_check(!read_data_line(reader, false), "a line after the end");
    } catch (const error_report&) {
      ended = true;
    }
    fuzz_check(ended == must_have, "the end was reported without must-have");
    rewind_data_file(reader);
  }
  close_data_file(reader);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  for (comment_rule rule : {comment_rule::whole_line, comment_rule::hash_word}) {
    lines expected = plain_reading(text, rule);
    check_reader(data, size, rule, false, expected);
    check_reader(data, size, rule, true, expected);
    for (const std::string& line : physical_lines(text)) {
      std::string copy = line;
      size_t kept = trim_line(copy.data(), rule);
      fuzz_check(std::string(copy.c_str(), kept) == meaningful(line, rule), "trim_line differs");
    }
  }
  return 0;
}
