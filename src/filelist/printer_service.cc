/*
 * Carries out printing and the printer list for the run. Every print, whether from a text, a list
 * or any other line source, goes through PrintFrom. PrintFrom records the active printer for the
 * length of the job, so the ZLPR variables answer for that printer, and passes the definitions,
 * lines and print programs to PrintDataSet. The printer list calls act on the definitions
 * directly. SaveChanged writes the definitions back only when they are marked changed.
 */
#include "filelist/printer_service.hh"

#include "dialog/msg_show.hh"
#include "dialog/var_access.hh"

namespace qved {
namespace {

// Lines of a text, one at each "\n".
class TextLines final : public LineSource {
 public:
  explicit TextLines(std::string_view text) : rest_(text) {}
  bool Next(std::string* line) override {
    if (rest_.empty()) return false;
    const size_t end = rest_.find('\n');
    line->assign(rest_.substr(0, end));
    // Without a further newline the rest is the last line. A trailing "\n" adds no empty line:
    // "A\nB\n" gives "A" and "B", and an empty text gives none.
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    return true;
  }

 private:
  std::string_view rest_;
};

// The lines of a list, one after the other.
class ListLines final : public LineSource {
 public:
  explicit ListLines(const std::vector<std::string>& lines) : lines_(lines) {}
  bool Next(std::string* line) override {
    if (next_ >= lines_.size()) return false;
    *line = lines_[next_++];
    return true;
  }

 private:
  // Only a reference is kept, so the list must outlive this source; Print keeps both within one
  // call.
  const std::vector<std::string>& lines_;
  size_t next_ = 0;
};

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

}  // namespace

bool PrinterService::SaveChanged(const std::string& folder) {
  // With nothing changed this counts as success and the file is not touched.
  if (!definitions_.changed()) return true;
  const OsCode rc = definitions_.Save(folder);
  if (rc == kOsOk) {
    // After a failure the flag stays raised, so the next call tries again.
    definitions_.clear_changed();
    return true;
  }
  (void)MsgShowOsError(kMsgPrinterDefinitionsNotSaved, rc);
  return false;
}

void PrinterService::PrintLines(LineSource& lines, std::string_view title) {
  (void)PrintFrom(lines, title);
}

uint16_t PrinterService::PrintFrom(LineSource& lines, std::string_view title) {
  // While the job runs the ZLPR variables answer for the active printer.
  active_ = definitions_.ActiveName();
  PrintOptions options;
  options.programs = programs_;
  const uint16_t message = PrintDataSet(definitions_, lines, title, options, &job_);
  // Once the job ends the variables fall back to the application's printer.
  active_.clear();
  return message;
}

uint16_t PrinterService::Print(const std::vector<std::string>& lines, std::string_view name) {
  ListLines source(lines);
  return PrintFrom(source, name);
}

std::vector<PrinterListEntry> PrinterService::List() {
  std::vector<PrinterListEntry> list;
  for (const PrinterDefinition* definition : definitions_.All())
    list.push_back({definition->name, definition->description});
  return list;
}

bool PrinterService::Remove(std::string_view name) {
  return definitions_.Remove(name);
}

void PrinterService::MakeActive(std::string_view name) {
  (void)VarPutTo(PoolKind::kProfile, "ZLPACT", Upper(name));
}

bool PrinterService::Add(std::string_view name) {
  const std::string upper = Upper(name);
  // An existing name counts as added and is left unchanged.
  if (definitions_.Find(upper) != nullptr) return true;
  // A new definition starts from the values of DEFAULT.
  PrinterDefinition fresh = *definitions_.Find("DEFAULT");
  fresh.name = upper;
  fresh.description.clear();
  return definitions_.Store(fresh);
}

void PrinterService::PrintText(std::string_view text, std::string_view title) {
  TextLines lines(text);
  PrintLines(lines, title);
}

bool PrinterService::Exists(std::string_view name) const {
  return definitions_.Find(name) != nullptr;
}

std::string_view PrinterService::Current(std::string_view application_printer) const {
  // Outside a job active_ is empty, and the application's printer is used.
  return active_.empty() ? application_printer : std::string_view(active_);
}

bool PrinterService::GetVariable(std::string_view application_printer, std::string_view name,
                                 Cvs* value) const {
  return definitions_.Get(Current(application_printer), name, value);
}

bool PrinterService::PutVariable(std::string_view application_printer, std::string_view name,
                                 std::string_view value) {
  return definitions_.Put(Current(application_printer), name, value);
}

void PrinterService::Values(void (*put)(std::string_view, std::string_view, void*),
                            void* context) const {
  PrintValues(definitions_, job_, put, context);
}

}  // namespace qved
