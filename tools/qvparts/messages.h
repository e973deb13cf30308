// How the qvparts commands refuse: a message on standard error, and the
// exit status 2 for a wrong use (a message that gives the usage), 1 for
// anything else.
#ifndef TARVEX_TOOLS_QVPARTS_MESSAGES_H
#define TARVEX_TOOLS_QVPARTS_MESSAGES_H

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace qvparts {

inline int refuse(const std::string& message) {
  std::fprintf(stderr, "qvparts: %s\n", message.c_str());
  return message.rfind("usage: ", 0) == 0 ? 2 : 1;
}

// A wrong use: what is wrong, naming the word at fault, then the usage of
// the command (its words after "qvparts "); the exit status 2.
inline int wrong_use(const std::string& why, const std::string& usage) {
  std::fprintf(stderr, "qvparts: %s\nusage: qvparts %s\n(qvparts --help tells more)\n", why.c_str(), usage.c_str());
  return 2;
}

// True for a word that is an option (a negative number is none).
inline bool is_option(const std::string& word) {
  return word.size() > 1 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9') && word[1] != '.';
}

// What is wrong with a command's words once its options are taken out:
// an option left (unknown, or one whose value is missing), a word too
// many, or too few of them; "" when there are `wanted`.  `valued` lists
// the command's options that take a value.
inline std::string odd_words(const std::vector<std::string>& words, size_t wanted,
                             const std::vector<std::string>& valued) {
  for (const std::string& word : words) {
    if (!is_option(word)) continue;
    for (const std::string& v : valued)
      if (word == v) return word + " lacks its value";
    return "unknown option " + word;
  }
  if (words.size() > wanted) return words[wanted] + " is one word too many";
  if (words.size() < wanted)
    return std::to_string(wanted) + " words wanted, " + std::to_string(words.size()) + " given";
  return "";
}

// The number that the whole word is; false when it is none.
inline bool number_word(const std::string& word, double* out) {
  char* end = nullptr;
  *out = std::strtod(word.c_str(), &end);
  return !word.empty() && end && *end == '\0';
}

}  // namespace qvparts

#endif
