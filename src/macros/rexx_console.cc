#include "macros/rexx_console.hh"

#include <cstdio>
#include <cstdlib>

namespace qved {
namespace {

StandardRexxConsole g_standard;
RexxConsole* g_console = &g_standard;

}  // namespace

void StandardRexxConsole::PutLine(std::string_view line, RexxStream stream) {
  std::FILE* out = stream == RexxStream::kOutput ? stdout : stderr;
  // Pending output of the other stream first, so that what goes to one
  // terminal keeps its order.
  std::fflush(stream == RexxStream::kOutput ? stderr : stdout);
  std::fwrite(line.data(), 1, line.size(), out);
  std::fputc('\n', out);
  std::fflush(out);
}

bool StandardRexxConsole::AskLine(std::string_view, std::string* line) {
  // The prompt is already on standard output (it was not collected).
  std::fflush(stdout);
  line->clear();
  char* text = nullptr;
  size_t capacity = 0;
  const ssize_t got = ::getline(&text, &capacity, stdin);
  if (got >= 0) {
    line->assign(text, static_cast<size_t>(got));
    if (!line->empty() && line->back() == '\n') line->pop_back();
    if (!line->empty() && line->back() == '\r') line->pop_back();
  }
  std::free(text);
  return got >= 0;
}

RexxConsole* TrexxSetConsole(RexxConsole* console) {
  RexxConsole* previous = g_console == &g_standard ? nullptr : g_console;
  g_console = console != nullptr ? console : &g_standard;
  return previous;
}

RexxConsole& TrexxConsole() {
  return *g_console;
}

}  // namespace qved
