/*
 * Writes a view as an SVG file and remembers the frame used, so that a later picture in the
 * session can start from it. The words are checked and the earlier frame found before anything is
 * written.
 */
#include "hosts/qvw/picture_actions.h"

#include <map>

#include "platform/ssrlib/ssrlib_host.h"

namespace qvw {

namespace {

// The frame of every picture written in this session, by its file name.
std::map<std::string, ssrlib_host::PictureFrame>& frames() {
  static std::map<std::string, ssrlib_host::PictureFrame> by_file;
  return by_file;
}

struct PictureWords {
  std::string like, title;
};

bool read_words(const std::vector<std::string>& args, PictureWords* out, std::string* why) {
  for (size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "like" && i + 1 < args.size() && out->like.empty()) {
      out->like = args[++i];
    } else if (args[i] == "title" && i + 1 < args.size()) {
      // Takes all remaining words, so `like` has to come before `title`: "like a.svg title Top
      // view" gives the title "Top view".
      for (++i; i < args.size(); ++i) out->title += (out->title.empty() ? "" : " ") + args[i];
    } else {
      *why = "svg takes VIEW FILE [like EARLIER] [title TEXT...]";
      return false;
    }
  }
  return true;
}

}  // namespace

bool write_picture(const ElemPtr& view, const std::vector<std::string>& args, std::string* why) {
  PictureWords w;
  if (!read_words(args, &w, why)) return false;
  ssrlib_host::PictureOptions options;
  options.title = w.title;
  if (!w.like.empty()) {
    auto it = frames().find(w.like);
    if (it == frames().end()) {
      *why = "no earlier picture " + w.like + " in this session";
      return false;
    }
    options.frame = it->second;
  }
  if (!ssrlib_host::write_svg(view, &options, args[1], why)) return false;
  // Stored only after a successful write; writing the same file name again replaces its frame.
  frames()[args[1]] = options.frame;
  return true;
}

}  // namespace qvw
