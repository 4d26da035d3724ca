#include "cli/profile_command.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <map>
#include <ostream>

#include "cli/cli_context.h"
#include "profile/profile_device_hooks.h"
#include "profile/profile_kind.h"
#include "profile/profile_list.h"
#include "profile/profile_messages.h"
#include "profile/profile_sequences.h"

namespace corvane::cli {
namespace {

constexpr int kOk = kExitOk;
constexpr int kUsage = kExitUsage;
constexpr int kFailed = kExitFailed;

// The words behind the message keys, for the terminal.
std::string Describe(const ProfileMessage& message) {
  static const std::map<std::string, std::string, std::less<>> kWords{
      {std::string(profile_text::kProfileLimit), "there are already 50 profiles"},
      {std::string(profile_text::kBlankName), "the name is blank"},
      {std::string(profile_text::kDuplicateName), "another profile already has that name"},
      {std::string(profile_text::kDefaultProfileMissing), "the default profile is missing"},
      {std::string(profile_text::kMacroUploadFailed), "the macros could not be written to the device"},
      {std::string(profile_text::kMacroMemoryFull), "the macros do not fit into the device; events too many: about"},
      {std::string(profile_text::kImportUnreadable), "the file cannot be read as a profile"},
      {std::string(profile_text::kImportNotProfile), "the file is not a profile (it needs \"profilename\" and \"profileUUID\")"},
  };
  const auto it = kWords.find(message.key);
  std::string text = it == kWords.end() ? message.key : it->second;
  if (message.number) text += " " + std::to_string(*message.number);
  return text + " (" + message.key + ")";
}

std::string Describe(ProfileResult result) {
  switch (result) {
    case ProfileResult::ok: return "done";
    case ProfileResult::limit_reached: return "there are already 50 profiles";
    case ProfileResult::blank_name: return "the name is blank";
    case ProfileResult::duplicate_name: return "another profile already has that name";
    case ProfileResult::nothing_selected: return "no profile is selected";
    case ProfileResult::last_profile: return "the only profile cannot be deleted";
    case ProfileResult::not_found: return "there is no such profile";
    case ProfileResult::ignored: return "the file is not a profile (it needs \"profilename\" and \"profileUUID\")";
    case ProfileResult::no_template: return "the default profile is missing";
    case ProfileResult::unreadable: return "the profile file cannot be read";
    case ProfileResult::write_failed: return "a file could not be written";
  }
  return "failed";
}

std::optional<int> ParseIndex(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

void PrintMessages(const std::vector<ProfileMessage>& messages, std::ostream& err) {
  for (const ProfileMessage& m : messages) err << "corvane-ctl: " << Describe(m) << '\n';
}

int Refused(const ProfileOutcome& outcome, std::ostream& err) {
  err << "corvane-ctl: ";
  if (outcome.message_key.empty()) {
    err << Describe(outcome.result) << '\n';
  } else {
    err << Describe(ProfileMessage{outcome.message_key, std::nullopt}) << '\n';
  }
  return kFailed;
}

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// The numbers of the profiles there are, as the refusal of another shows them.
std::string ProfileRange(const ProfileList& list) {
  const std::size_t n = list.Items().size();
  return n == 0 ? "there are none" : "0.." + std::to_string(n - 1);
}

void PrintList(const ProfileList& list, std::ostream& out) {
  for (std::size_t i = 0; i < list.Items().size(); ++i) {
    const ProfileEntry& e = list.Items()[i];
    out << (static_cast<int>(i) == list.SelectedIndex() ? "* " : "  ") << i << '\t' << e.name << '\t' << e.id << '\n';
  }
}

}  // namespace

CLI::App* add_profile_command(CLI::App& app, ProfileCommandArgs& args) {
  CLI::App* cmd = app.add_subcommand("profile", "list and change the profiles of a device kind");
  // --device as in every other command; --kind is the name it had first.
  cmd->add_option("--device,--kind", args.kind, "keyboard, mouse, pad or headset")
      ->check(CLI::IsMember({"keyboard", "mouse", "pad", "headset"}))
      ->capture_default_str();
  cmd->add_option("--profile", args.profile, "act on profile N instead of the selected one");
  cmd->add_option("action", args.action, "list, new, copy, rename NAME, delete, reset, export FILE, import FILE, select N")
      ->required()
      ->check(CLI::IsMember({"list", "new", "copy", "rename", "delete", "reset", "export", "import", "select"}));
  cmd->add_option("operands", args.operands, "NAME, FILE or N");
  return cmd;
}

int run_profile_command(const ProfileCommandArgs& args, std::ostream& out, std::ostream& err,
                        ProfileDeviceHooks* device) {
  const auto kind = KindFromCliName(args.kind);
  if (!kind) {
    err << "corvane-ctl: unknown kind " << Quoted(args.kind) << " (keyboard, mouse, pad or headset)\n";
    return kUsage;
  }
  const std::map<std::string, std::size_t, std::less<>> kOperands{
      {"list", 0}, {"new", 0}, {"copy", 0},   {"rename", 1}, {"delete", 0},
      {"reset", 0}, {"export", 1}, {"import", 1}, {"select", 1}};
  const auto wanted = kOperands.find(args.action);
  if (wanted == kOperands.end()) {
    err << "corvane-ctl: unknown profile action " << Quoted(args.action) << '\n';
    return kUsage;
  }
  if (args.operands.size() != wanted->second) {
    err << "corvane-ctl: profile " << args.action << " takes " << wanted->second << " operand(s)\n";
    return kUsage;
  }
  const std::string operand = args.operands.empty() ? std::string() : args.operands[0];

  ProfileList list(*kind, DeviceFolderOf(*kind), DefaultProfilePathOf(*kind));
  list.Load();
  if (args.profile && !list.SetSelectedIndex(*args.profile)) {
    err << "corvane-ctl: there is no profile " << *args.profile << " (" << ProfileRange(list) << ")\n";
    return kUsage;
  }
  const std::string& action = args.action;

  if (action == "list") {
    PrintList(list, out);
    return kOk;
  }
  if (action == "select") {
    const auto index = ParseIndex(operand);
    if (!index) {
      err << "corvane-ctl: " << Quoted(operand) << " is not a profile number\n";
      return kUsage;
    }
    if (*index < 0 || static_cast<std::size_t>(*index) >= list.Items().size()) {
      err << "corvane-ctl: there is no profile " << *index << " (" << ProfileRange(list) << ")\n";
      return kUsage;
    }
    if (device == nullptr) {
      const ProfileOutcome selected = list.Select(*index);
      if (!selected.ok()) return Refused(selected, err);
    } else {
      const SequenceOutcome selected = RunProfileSelection(list, *index, *device);
      PrintMessages(selected.messages, err);
      if (!selected.list.ok()) return Refused(selected.list, err);
    }
    out << "selected profile " << *index << ": " << list.SelectedName() << '\n';
    return kOk;
  }
  if (action == "reset") {
    const std::string name = list.SelectedName();
    if (device == nullptr) {
      const ProfileOutcome reset = list.ResetFile();
      if (!reset.ok()) return Refused(reset, err);
    } else {
      const SequenceOutcome reset = RunProfileReset(list, *device);
      if (!reset.list.ok()) return Refused(reset.list, err);
      PrintMessages(reset.messages, err);
    }
    out << "reset " << Quoted(name) << " to the default profile\n";
    return kOk;
  }
  if (action == "delete") {
    const std::string name = list.SelectedName();
    const ProfileOutcome deleted = list.Delete();
    if (!deleted.ok()) return Refused(deleted, err);
    out << "deleted " << Quoted(name) << "; profile " << deleted.index << " (" << list.SelectedName()
        << ") is selected\n";
    if (device != nullptr) PrintMessages(RunProfileSelection(list, deleted.index, *device).messages, err);
    return kOk;
  }

  ProfileOutcome outcome;
  if (action == "new") {
    outcome = list.New();
  } else if (action == "copy") {
    outcome = list.Copy();
  } else if (action == "rename") {
    outcome = list.Rename(operand);
  } else if (action == "import") {
    outcome = list.Import(operand);
  } else {
    outcome = list.Export(operand);
  }
  if (!outcome.ok()) return Refused(outcome, err);
  if (action == "export") {
    out << "exported " << Quoted(list.SelectedName()) << " to " << operand << '\n';
  } else {
    out << action << ": profile " << outcome.index << ' ' << Quoted(list.Items()[outcome.index].name) << '\n';
  }
  return kOk;
}

}  // namespace corvane::cli
